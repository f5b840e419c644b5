/*
 * Implements the table form of a record-based view: what its options, columns, styles and preview
 * keep and stream, which row object stands for a data row, and which helper classes the base view
 * gets. Option setters store a value and ask the view for a new size or layout only when it
 * differs from the present one. Style requests run from a column's styles to the view's styles and
 * end at the look-and-feel painter's colours, with an event able to supply a style at either
 * level. The preview takes one column out of the normal cells, so visibility, style choice and
 * record sizing consult it. Grouping state is not kept here; rows and view read it from the data
 * controller.
 */
#include "grid/views/cxGridTableView.h"

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewPainters.h"

#include <algorithm>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

// The defaults in these tables decide what a form stores: a property equal to its default is left
// out of the stream. They must therefore agree with the values a new object starts with. If
// IndicatorWidth started at anything but 12, a saved 12 would be skipped and come back as that
// other value.
BEGIN_PUBLISHED(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
  PUBLISH_PROPERTY_DEFAULT(ColumnAutoWidth, false)
  PUBLISH_PROPERTY_DEFAULT(DataRowHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(ExpandButtonsForEmptyDetails, true)
  PUBLISH_PROPERTY_DEFAULT(Footer, false)
  PUBLISH_PROPERTY_DEFAULT_AS(GridLineColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(GridLines, glBoth)
  PUBLISH_PROPERTY_DEFAULT(GroupByBox, true)
  PUBLISH_PROPERTY_DEFAULT(GroupFooters, gfInvisible)
  PUBLISH_PROPERTY_DEFAULT(GroupRowHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(Header, true)
  PUBLISH_PROPERTY_DEFAULT(HeaderAutoHeight, false)
  PUBLISH_PROPERTY_DEFAULT(HeaderEndEllipsis, false)
  PUBLISH_PROPERTY_DEFAULT(HeaderHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(Indicator, false)
  PUBLISH_PROPERTY_DEFAULT(IndicatorWidth, 12)
  PUBLISH_PROPERTY_DEFAULT(Navigator, false)
  PUBLISH_PROPERTY_DEFAULT(NavigatorOffset, 50)
  PUBLISH_PROPERTY_DEFAULT(NewItemRow, false)
  PUBLISH_PROPERTY_STORED(NewItemRowInfoText, IsNewItemRowInfoTextStored)
  PUBLISH_PROPERTY_DEFAULT_AS(NewItemRowSeparatorColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(NewItemRowSeparatorWidth, 6)
  PUBLISH_PROPERTY_DEFAULT_AS(RowSeparatorColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(RowSeparatorWidth, 0)
END_PUBLISHED(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
BEGIN_PUBLISHED(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
  PUBLISH_PROPERTY_DEFAULT(Grouping, true)
  PUBLISH_PROPERTY_DEFAULT(HorzSizing, true)
  PUBLISH_PROPERTY_DEFAULT(Moving, true)
  PUBLISH_PROPERTY_DEFAULT(Sorting, true)
END_PUBLISHED(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
// The column shows the item's sorting, grouping, alignment and width settings; Visible and
// Hidden are not stored for the preview column.
BEGIN_PUBLISHED(TcxGridColumn, TcxCustomGridTableItem)
  PUBLISH_PROPERTY_STORED(FooterAlignmentHorz, IsFooterAlignmentHorzStored)
  PUBLISH_PROPERTY_DEFAULT(GroupIndex, -1)
  PUBLISH_PROPERTY_STORED(HeaderAlignmentHorz, IsHeaderAlignmentHorzAssigned)
  PUBLISH_PROPERTY_STORED(HeaderAlignmentVert, IsHeaderAlignmentVertAssigned)
  PUBLISH_PROPERTY_STORED(HeaderGlyph, HasHeaderGlyph)
  PUBLISH_PROPERTY_DEFAULT(HeaderGlyphAlignmentHorz, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(HeaderGlyphAlignmentVert, vaCenter)
  PUBLISH_PROPERTY_STORED(Hidden, IsHiddenStored)
  PUBLISH_PROPERTY_DEFAULT(MinWidth, 20)
  PUBLISH_PROPERTY_READONLY(Options)
  PUBLISH_PROPERTY_DEFAULT(SortOrder, soNone)
  PUBLISH_PROPERTY_READONLY(Styles)
  PUBLISH_PROPERTY_STORED(Width, IsWidthAssigned)
  PUBLISH_PROPERTY(OnCustomDrawFooterCell)
  PUBLISH_PROPERTY(OnCustomDrawHeader)
  PUBLISH_PROPERTY(OnGetFilterDisplayText)
  PUBLISH_PROPERTY(OnGetFilterValues)
  PUBLISH_PROPERTY(OnHeaderClick)
  PUBLISH_PROPERTY(OnUserFiltering)
END_PUBLISHED(TcxGridColumn, TcxCustomGridTableItem)
IMPLEMENT_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
IMPLEMENT_CLASS(TcxGridDataRow, TcxCustomGridRow)
IMPLEMENT_CLASS(TcxGridNewItemRow, TcxGridDataRow)
IMPLEMENT_CLASS(TcxGridGroupRow, TcxCustomGridRow)
IMPLEMENT_CLASS_FACTORY(TcxGridViewData, TcxCustomGridTableViewData)
// The view's options objects, preview and styles, and its events (the table views' share).
BEGIN_PUBLISHED(TcxGridTableView, TcxCustomGridTableView)
  PUBLISH_PROPERTY_READONLY(BackgroundBitmaps)
  PUBLISH_PROPERTY_READONLY(Filtering)
  PUBLISH_PROPERTY_READONLY(OptionsBehavior)
  PUBLISH_PROPERTY_READONLY(OptionsCustomize)
  PUBLISH_PROPERTY_READONLY(OptionsData)
  PUBLISH_PROPERTY_READONLY(OptionsSelection)
  PUBLISH_PROPERTY_READONLY(OptionsView)
  PUBLISH_PROPERTY(Preview)
  PUBLISH_PROPERTY_READONLY(Styles)
  PUBLISH_PROPERTY(OnColumnHeaderClick)
  PUBLISH_PROPERTY(OnColumnPosChanged)
  PUBLISH_PROPERTY(OnColumnSizeChanged)
  PUBLISH_PROPERTY(OnCustomDrawColumnHeader)
  PUBLISH_PROPERTY(OnCustomDrawFooterCell)
  PUBLISH_PROPERTY(OnCustomDrawGroupCell)
  PUBLISH_PROPERTY(OnCustomDrawIndicatorCell)
  PUBLISH_PROPERTY(OnCustomDrawPartBackground)
  PUBLISH_PROPERTY(OnCustomization)
  PUBLISH_PROPERTY(OnFilterControlDialogShow)
  PUBLISH_PROPERTY(OnLeftPosChanged)
END_PUBLISHED(TcxGridTableView, TcxCustomGridTableView)
BEGIN_PUBLISHED(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
  PUBLISH_PROPERTY(Footer)
  PUBLISH_PROPERTY(Header)
  PUBLISH_PROPERTY(OnGetFooterStyle)
  PUBLISH_PROPERTY(OnGetHeaderStyle)
END_PUBLISHED(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
BEGIN_PUBLISHED(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
  PUBLISH_PROPERTY(FilterBox)
  PUBLISH_PROPERTY(Footer)
  PUBLISH_PROPERTY(Group)
  PUBLISH_PROPERTY(GroupByBox)
  PUBLISH_PROPERTY(Header)
  PUBLISH_PROPERTY(Indicator)
  PUBLISH_PROPERTY(NewItemRowInfoText)
  PUBLISH_PROPERTY(Preview)
  PUBLISH_PROPERTY(OnGetFooterStyle)
  PUBLISH_PROPERTY(OnGetGroupStyle)
  PUBLISH_PROPERTY(OnGetHeaderStyle)
  PUBLISH_PROPERTY(OnGetPreviewStyle)
END_PUBLISHED(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
BEGIN_PUBLISHED(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
  PUBLISH_PROPERTY_EX_STORED(FilterBox, Bitmap<Self::bbFilterBox>, SetBitmap<Self::bbFilterBox>,
                             IsBitmapStored<Self::bbFilterBox>)
  PUBLISH_PROPERTY_EX_STORED(Footer, Bitmap<Self::bbFooter>, SetBitmap<Self::bbFooter>,
                             IsBitmapStored<Self::bbFooter>)
  PUBLISH_PROPERTY_EX_STORED(Group, Bitmap<Self::bbGroup>, SetBitmap<Self::bbGroup>,
                             IsBitmapStored<Self::bbGroup>)
  PUBLISH_PROPERTY_EX_STORED(GroupByBox, Bitmap<Self::bbGroupByBox>, SetBitmap<Self::bbGroupByBox>,
                             IsBitmapStored<Self::bbGroupByBox>)
  PUBLISH_PROPERTY_EX_STORED(Header, Bitmap<Self::bbHeader>, SetBitmap<Self::bbHeader>,
                             IsBitmapStored<Self::bbHeader>)
  PUBLISH_PROPERTY_EX_STORED(Indicator, Bitmap<Self::bbIndicator>, SetBitmap<Self::bbIndicator>,
                             IsBitmapStored<Self::bbIndicator>)
  PUBLISH_PROPERTY_EX_STORED(Preview, Bitmap<Self::bbPreview>, SetBitmap<Self::bbPreview>,
                             IsBitmapStored<Self::bbPreview>)
END_PUBLISHED(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
BEGIN_PUBLISHED(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
  PUBLISH_PROPERTY(Styles)
END_PUBLISHED(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
BEGIN_PUBLISHED(TcxGridTableSummaryItem, TcxDataSummaryItem)
  PUBLISH_PROPERTY(Column)
END_PUBLISHED(TcxGridTableSummaryItem, TcxDataSummaryItem)
BEGIN_PUBLISHED(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
  PUBLISH_PROPERTY(Column)
END_PUBLISHED(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
BEGIN_PUBLISHED(TcxGridPreview, TcxCustomGridOptions)
  PUBLISH_PROPERTY_DEFAULT(AutoHeight, true)
  PUBLISH_PROPERTY(Column)
  PUBLISH_PROPERTY_DEFAULT(LeftIndent, 20)
  PUBLISH_PROPERTY_DEFAULT(MaxLineCount, 3)
  PUBLISH_PROPERTY_DEFAULT(Place, ppBottom)
  PUBLISH_PROPERTY_DEFAULT(RightIndent, 5)
  PUBLISH_PROPERTY_DEFAULT(Visible, false)
END_PUBLISHED(TcxGridPreview, TcxCustomGridOptions)

// The table view in the view registry; its items and style sheet with the form reader.
void RegisterTableView() {
  cxGridRegisteredViews().Register(TcxGridTableView::StaticClass(), "Table");
  // The form reader creates objects from the class names in the stream, so a streamed class has to
  // be registered before a form that uses it is read.
  RegisterClass(TcxGridColumn::StaticClass());
  RegisterClass(TcxGridItemDataBinding::StaticClass());
  RegisterClass(TcxGridTableViewStyleSheet::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Options

TcxGridTableOptionsView::TcxGridTableOptionsView(TcxCustomGridView* AGridView)
    : TcxCustomGridTableOptionsView(AGridView) {}

// The cast is unchecked. It holds because TcxGridTableView names this options class in
// GetOptionsViewClass, so the owner is a table view or a descendant.
TcxGridTableView* TcxGridTableOptionsView::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridOptionsView::GridView());
}

// Used by setters whose option changes how much room a part takes. The colour setters call
// LayoutChanged instead.
void TcxGridTableOptionsView::SizeChanged() { GridView()->SizeChanged(); }

// Values go through the setters rather than into the fields, so that the view is told of each real
// difference and side effects such as creating the new item row take place. A source of another
// class is left entirely to the inherited Assign, which runs in both cases.
void TcxGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(source->FColumnAutoWidth);
    SetDataRowHeight(source->FDataRowHeight);
    SetExpandButtonsForEmptyDetails(source->FExpandButtonsForEmptyDetails);
    SetFooter(source->FFooter);
    SetGridLineColor(source->FGridLineColor);
    SetGridLines(source->FGridLines);
    SetGroupByBox(source->FGroupByBox);
    SetGroupFooters(source->FGroupFooters);
    SetGroupRowHeight(source->FGroupRowHeight);
    // Copied only when the source has a text of its own; a source still on its default text leaves
    // the target's text as it is.
    if (source->FIsNewItemRowInfoTextAssigned) SetNewItemRowInfoText(source->FNewItemRowInfoText);
    SetHeader(source->FHeader);
    SetHeaderAutoHeight(source->FHeaderAutoHeight);
    SetHeaderEndEllipsis(source->FHeaderEndEllipsis);
    SetHeaderHeight(source->FHeaderHeight);
    SetIndicator(source->FIndicator);
    SetIndicatorWidth(source->FIndicatorWidth);
    SetNavigator(source->FNavigator);
    SetNavigatorOffset(source->FNavigatorOffset);
    SetNewItemRow(source->FNewItemRow);
    SetNewItemRowSeparatorColor(source->FNewItemRowSeparatorColor);
    SetNewItemRowSeparatorWidth(source->FNewItemRowSeparatorWidth);
    SetRowSeparatorColor(source->FRowSeparatorColor);
    SetRowSeparatorWidth(source->FRowSeparatorWidth);
  }
  TcxCustomGridTableOptionsView::Assign(Source);
}

void TcxGridTableOptionsView::SetColumnAutoWidth(bool Value) {
  if (!SetIfChanged(FColumnAutoWidth, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetDataRowHeight(int Value) {
  // The bounded value is what gets compared and stored, so two inputs that bound to the same
  // height count as no change and cause no second size pass. The other size setters follow the
  // same pattern.
  if (!SetIfChanged(FDataRowHeight, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  if (!SetIfChanged(FExpandButtonsForEmptyDetails, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetFooter(bool Value) {
  if (!SetIfChanged(FFooter, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGridLineColor(TColor Value) {
  if (!SetIfChanged(FGridLineColor, Value)) return;
  LayoutChanged();
}

// Which lines are drawn is treated as a change of size, whereas their colour above only needs a
// new layout.
void TcxGridTableOptionsView::SetGridLines(TcxGridLines Value) {
  if (!SetIfChanged(FGridLines, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupByBox(bool Value) {
  if (!SetIfChanged(FGroupByBox, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupFooters(TcxGridGroupFootersMode Value) {
  if (!SetIfChanged(FGroupFooters, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetGroupRowHeight(int Value) {
  if (!SetIfChanged(FGroupRowHeight, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetHeader(bool Value) {
  if (!SetIfChanged(FHeader, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetHeaderAutoHeight(bool Value) {
  if (!SetIfChanged(FHeaderAutoHeight, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetHeaderEndEllipsis(bool Value) {
  if (!SetIfChanged(FHeaderEndEllipsis, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetHeaderHeight(int Value) {
  if (!SetIfChanged(FHeaderHeight, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicator(bool Value) {
  if (!SetIfChanged(FIndicator, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetIndicatorWidth(int Value) {
  if (!SetIfChanged(FIndicatorWidth, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetNavigator(bool Value) {
  if (!SetIfChanged(FNavigator, Value)) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetNavigatorOffset(int Value) {
  if (!SetIfChanged(FNavigatorOffset, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

// The field has to hold the new value before CheckNewItemRecord runs, because the view data's
// HasNewItemRecord answers from this very option. With the old value still in place the view data
// would decide about the row on the wrong state. The data controller is told last, once the view
// data has been brought up to date.
void TcxGridTableOptionsView::SetNewItemRow(bool Value) {
  if (!SetIfChanged(FNewItemRow, Value)) return;
  GridView()->ViewData()->CheckNewItemRecord();
  GridView()->DataController()->SetUseNewItemRow(Value);
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  if (!SetIfChanged(FNewItemRowSeparatorColor, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetNewItemRowSeparatorWidth(int Value) {
  // The bound passed is 2, where the other sizes in this class pass 0, so this separator is not
  // limited in the same way as the row separator below.
  if (!SetIfChanged(FNewItemRowSeparatorWidth, cxBoundSize(Value, 2))) return;
  SizeChanged();
}

void TcxGridTableOptionsView::SetRowSeparatorColor(TColor Value) {
  if (!SetIfChanged(FRowSeparatorColor, Value)) return;
  LayoutChanged();
}

void TcxGridTableOptionsView::SetRowSeparatorWidth(int Value) {
  if (!SetIfChanged(FRowSeparatorWidth, cxBoundSize(Value, 0))) return;
  SizeChanged();
}

// ---------------------------------------------------------------------------------------------
// Columns

void TcxGridColumnOptions::Assign(TPersistent* Source) {
  // HorzSizing is the one option copied at this level; the rest of the assignment belongs to the
  // base class.
  if (auto* source = dynamic_cast<TcxGridColumnOptions*>(Source))
    SetHorzSizing(source->FHorzSizing);
  TcxCustomGridTableItemOptions::Assign(Source);
}

void TcxGridColumnOptions::SetHorzSizing(bool Value) {
  if (!SetIfChanged(FHorzSizing, Value)) return;
  Changed();
}

// Null while the column belongs to no view: the static cast keeps a null pointer null. The methods
// below test the result before they use it, and new code has to do the same.
TcxGridTableView* TcxGridColumn::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableItem::GridView());
}

// Makes the preview forget this column, which would otherwise keep a pointer to a destroyed
// object. IsPreview is false without a view, so the call through GridView() is reached only when
// there is one. The view and its preview must still exist when their columns are destroyed.
TcxGridColumn::~TcxGridColumn() {
  if (IsPreview()) GridView()->Preview()->Notification(this, opRemove);
}

// Hidden goes through its setter so that the filter and customization lists are refreshed. The
// events and alignments are written straight to the fields, without a notification of their own at
// this level. The inherited Assign then handles the settings that the base item keeps.
void TcxGridColumn::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridColumn*>(Source)) {
    SetHidden(source->FHidden);
    FOnCustomDrawFooterCell = source->FOnCustomDrawFooterCell;
    FOnCustomDrawHeader = source->FOnCustomDrawHeader;
    FOnHeaderClick = source->FOnHeaderClick;
    FOnUserFiltering = source->FOnUserFiltering;
    // HasHeaderGlyph decides, not the pointer, so a source that counts as having no glyph passes
    // null even if it holds a glyph object.
    SetHeaderGlyph(source->HasHeaderGlyph() ? source->FHeaderGlyph.get() : nullptr);
    FHeaderGlyphAlignmentHorz = source->FHeaderGlyphAlignmentHorz;
    FHeaderGlyphAlignmentVert = source->FHeaderGlyphAlignmentVert;
    // The value and its assigned flag travel together. A footer alignment that was only a default
    // in the source thus stays a default here and is not turned into an explicit setting.
    FFooterAlignmentHorz = source->FFooterAlignmentHorz;
    FIsFooterAlignmentHorzAssigned = source->FIsFooterAlignmentHorzAssigned;
  }
  TcxCustomGridTableItem::Assign(Source);
}

TcxGridColumnStyles* TcxGridColumn::Styles() const {
  return static_cast<TcxGridColumnStyles*>(TcxCustomGridTableItem::Styles());
}

// Styles() casts to TcxGridColumnStyles without a check, so a descendant that overrides this must
// return a class derived from it.
TcxCustomGridTableItemStylesClass TcxGridColumn::GetStylesClass() {
  return TcxCustomGridTableItemStylesClass::Of<TcxGridColumnStyles>();
}

// A column outside a view is no preview column.
bool TcxGridColumn::IsPreview() const {
  TcxGridTableView* view = GridView();
  return view && view->IsPreviewColumn(this);
}

// A column that may not be moved may not be hidden either. The last visible column is also kept:
// with two visible columns the first has index 0 but the count is 2, so it may go; the one left
// then has index 0 and count 1, and the answer is false. Without a view only CanMove counts.
bool TcxGridColumn::CanHide() {
  TcxGridTableView* view = GridView();
  if (!CanMove()) return false;
  return !(view && VisibleIndex() == 0 && view->VisibleColumnCount() == 1);
}

// The view-wide switch and the column's own option must both allow sizing. Without a view only the
// column's option decides.
bool TcxGridColumn::CanHorzSize() {
  TcxGridTableView* view = GridView();
  return (!view || view->OptionsCustomize()->ColumnHorzSizing()) && Options()->HorzSizing();
}

// The view's ColumnFiltering switch is considered only when AVisually is true. A caller passing
// false learns whether the column can be filtered at all, even if the view does not offer it to
// the user. The base item's refusal stands in both cases.
bool TcxGridColumn::CanFilter(bool AVisually) {
  TcxGridTableView* view = GridView();
  return TcxCustomGridTableItem::CanFilter(AVisually) &&
         (!AVisually || !view || view->OptionsCustomize()->ColumnFiltering());
}

bool TcxGridColumn::HideOnGrouping() {
  TcxGridTableView* view = GridView();
  return view && view->OptionsCustomize()->ColumnHidingOnGrouping();
}

// The preview column is not counted among the visible columns, whatever its own Visible setting
// says. That setting is not touched, so it takes effect again as soon as another column, or none,
// becomes the preview.
bool TcxGridColumn::GetVisible() const {
  return TcxCustomGridTableItem::GetVisible() && !IsPreview();
}

void TcxGridColumn::SetHidden(bool Value) {
  if (!SetIfChanged(FHidden, Value)) return;
  HiddenChanged();
}

// Besides SetHidden, TcxGridPreview::SetColumn calls this for the column it lets go and the one it
// takes, since becoming the preview affects the same two lists. Without a view there is nothing to
// refresh.
void TcxGridColumn::HiddenChanged() {
  if (TcxGridTableView* view = GridView()) {
    view->RefreshFilterableItems();
    view->RefreshCustomizationForm();
  }
}

// ADone is passed by reference and stays as the caller set it when there is no handler, so the
// default drawing goes ahead unless a handler claims the work. The header version below works the
// same way.
void TcxGridColumn::DoCustomDrawFooterCell(TcxCanvas* ACanvas,
                                           TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawFooterCell) FOnCustomDrawFooterCell(GridView(), ACanvas, AViewInfo, ADone);
}

void TcxGridColumn::DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                                       bool& ADone) {
  if (FOnCustomDrawHeader) FOnCustomDrawHeader(GridView(), ACanvas, AViewInfo, ADone);
}

// The column's own event comes first and the view's event second, so a handler on the view sees
// whatever the column's handler has already changed.
void TcxGridColumn::DoHeaderClick() {
  if (FOnHeaderClick) FOnHeaderClick(this);
  if (TcxGridTableView* view = GridView()) view->DoColumnHeaderClick(this);
}

void TcxGridColumn::DoUserFiltering(const Variant& AValue, const AnsiString& ADisplayText) {
  if (FOnUserFiltering) FOnUserFiltering(this, AValue, ADisplayText);
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxGridColumnStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableItemStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridColumnStyles*>(Source)) {
    SetFooter(source->Footer());
    SetHeader(source->Header());
    FOnGetFooterStyle = source->FOnGetFooterStyle;
    FOnGetHeaderStyle = source->FOnGetHeaderStyle;
  }
}

// The handler may leave the style null, and then GetViewParams looks for the values elsewhere,
// down to GetDefaultViewParams below. The record is passed on as data so that the view's styles
// can be asked about the same record.
void TcxGridColumnStyles::GetFooterParams(TcxCustomGridRecord* ARecord,
                                          TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetFooterStyle) FOnGetFooterStyle(GridView(), ARecord, Item(), style);
  GetViewParams(isFooter, ARecord, style, AParams);
}

// A header belongs to no record, so null is passed as the data.
void TcxGridColumnStyles::GetHeaderParams(TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(Item()->GridView(), Item(), style);
  GetViewParams(isHeader, nullptr, style, AParams);
}

// Links a column's footer and header to the view's styles. A footer request without a column style
// goes from GetFooterParams to here, then to the view's GetFooterParams, where the view's event
// and Footer style are tried, and ends with the painter's footer colours. Other indexes, and a
// column without a view, keep the inherited defaults.
void TcxGridColumnStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                               TcxViewStyleParams& AParams) {
  TcxGridTableView* view = Item() ? Item()->GridView() : nullptr;
  if (!view || (AIndex != isFooter && AIndex != isHeader)) {
    TcxCustomGridTableItemStyles::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  // Calls TcxStyles directly and so passes over the item styles' own version, because the view's
  // styles fill in the footer and header values right after.
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  if (AIndex == isFooter)
    view->Styles()->GetFooterParams(ClassCast<TcxCustomGridRecord>(AData), Item(), AParams);
  else view->Styles()->GetHeaderParams(Item(), AParams);
}

void TcxGridTableViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridTableViewStyles*>(Source)) {
    // Relies on the view's style indexes from vsFilterBox to vsPreview being consecutive. A style
    // added outside that range would not be copied by this loop.
    for (int i = vsFilterBox; i <= vsPreview; ++i) SetIndexedStyle(i, source->GetIndexedStyle(i));
    FOnGetFooterStyle = source->FOnGetFooterStyle;
    FOnGetGroupStyle = source->FOnGetGroupStyle;
    FOnGetHeaderStyle = source->FOnGetHeaderStyle;
    FOnGetPreviewStyle = source->FOnGetPreviewStyle;
  }
}

// Null when there is no view or it is not a table view, so callers that go on to use the view must
// test the result, as GetContentParams and GetDefaultViewParams do.
TcxGridTableView* TcxGridTableViewStyles::GetTableGridView() {
  return ClassCast<TcxGridTableView>(GetGridView());
}

// Chooses the style group for a cell. The preview column is tested first, so its cell gets the
// preview style; next, a cell of a group row gets the group style. The -1 is only a filler, since
// GetGroupParams takes the level from the record. The cast to TcxGridColumn is sound because a
// preview column is always one.
void TcxGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord,
                                              TcxCustomGridTableItem* AItem,
                                              TcxViewStyleParams& AParams) {
  TcxGridTableView* view = GetTableGridView();
  if (view && view->IsPreviewColumn(AItem))
    GetPreviewParams(ARecord, static_cast<TcxGridColumn*>(AItem), AParams);
  else if (ClassCast<TcxGridGroupRow>(ARecord)) GetGroupParams(ARecord, -1, AParams);
  else TcxCustomGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
}

// For the preview column, a handler for its style and an assigned Preview style both count.
// GetContentParams sends that column to GetPreviewParams, which the base class's answer does not
// take into account.
bool TcxGridTableViewStyles::ContentVariesByRecord(TcxCustomGridTableItem* AItem) {
  TcxGridTableView* view = GetTableGridView();
  const bool preview = view && view->IsPreviewColumn(AItem);
  return TcxCustomGridTableViewStyles::ContentVariesByRecord(AItem) ||
         (preview && (FOnGetPreviewStyle || GetIndexedStyle(vsPreview)));
}

void TcxGridTableViewStyles::GetFooterParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                             TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetFooterStyle) FOnGetFooterStyle(GetTableGridView(), ARecord, AColumn, style);
  GetViewParams(vsFooter, ARecord, style, AParams);
}

// ALevel matters only when there is no record. With a record, its own level replaces the argument:
// a group row at level 1 requested with -1 gives the event 1.
void TcxGridTableViewStyles::GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel,
                                            TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord) ALevel = ARecord->Level();
  if (FOnGetGroupStyle) FOnGetGroupStyle(GetTableGridView(), ARecord, ALevel, style);
  GetViewParams(vsGroup, ARecord, style, AParams);
}

void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* AColumn, TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(GetTableGridView(), AColumn, style);
  GetViewParams(vsHeader, nullptr, style, AParams);
}

// Reached through GetContentParams for the preview column, so drawing code that asks for content
// need not treat the preview separately.
void TcxGridTableViewStyles::GetPreviewParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                              TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetPreviewStyle) FOnGetPreviewStyle(GetTableGridView(), ARecord, AColumn, style);
  GetViewParams(vsPreview, ARecord, style, AParams);
}

// The end of the chain, used where neither an event nor an assigned style has given a value. The
// base fills AParams first and the cases then overwrite single members, so what a case does not
// set keeps the base's value. Without a view there is no painter to ask, and the base's values
// stand.
void TcxGridTableViewStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                  TcxViewStyleParams& AParams) {
  TcxCustomGridTableViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxGridTableView* view = GetTableGridView();
  if (!view) return;
  auto* record = ClassCast<TcxCustomGridRecord>(AData);
  const TcxCustomLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  // The content of the record as the base view answers it: the group and preview requests of
  // this class would come back here.
  auto content = [&](TcxCustomGridTableItem* AItem) {
    TcxCustomGridTableViewStyles::GetContentParams(record, AItem, AParams);
  };
  switch (AIndex) {
  case vsFilterBox:
    AParams.Color = painter->DefaultFilterBoxColor();
    AParams.TextColor = painter->DefaultFilterBoxTextColor();
    break;
  case vsFooter:
    AParams.Color = painter->DefaultFooterColor();
    AParams.TextColor = painter->DefaultFooterTextColor();
    break;
  case vsGroup:
    // Both colours are replaced straight afterwards, so only the other parameters are taken over
    // from the record's content.
    content(nullptr);
    AParams.Color = painter->DefaultGroupColor();
    AParams.TextColor = painter->DefaultGroupTextColor();
    break;
  case vsGroupByBox:
    AParams.Color = painter->DefaultGroupByBoxColor();
    AParams.TextColor = painter->DefaultGroupByBoxTextColor();
    break;
  case vsHeader:
    AParams.Color = painter->DefaultHeaderColor();
    AParams.TextColor = painter->DefaultHeaderTextColor();
    break;
  case vsNewItemRowInfoText:
    // The background stays that of the content, so the hint blends with its row, and only the text
    // turns grey.
    content(nullptr);
    AParams.TextColor = clGrayText;
    break;
  // The indicator shares the header's background. Its text colour is not set here and stays as the
  // base left it.
  case vsIndicator: AParams.Color = painter->DefaultHeaderColor(); break;
  case vsPreview:
    // The preview looks like its column's content apart from the text colour, so its background
    // follows the record it belongs to.
    content(view->Preview()->Column());
    AParams.TextColor = painter->DefaultPreviewTextColor();
    break;
  default: break;
  }
}

// As with the styles, the loop needs the bitmap indexes from bbFilterBox to bbPreview to be
// consecutive.
void TcxGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableBackgroundBitmaps*>(Source))
    for (int i = bbFilterBox; i <= bbPreview; ++i) SetValue(i, source->GetValue(i));
  TcxCustomGridTableBackgroundBitmaps::Assign(Source);
}

// Bitmap and style indexes are numbered separately, so each bitmap of the table is paired
// explicitly with the style of the same part. A bitmap index added to the table needs a case here;
// without one the base class is asked about an index that is not its own.
int TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) {
  using S = TcxGridTableViewStyles;
  switch (AIndex) {
  case bbFilterBox: return S::vsFilterBox;
  case bbFooter: return S::vsFooter;
  case bbHeader: return S::vsHeader;
  case bbGroup: return S::vsGroup;
  case bbGroupByBox: return S::vsGroupByBox;
  case bbIndicator: return S::vsIndicator;
  case bbPreview: return S::vsPreview;
  default: return TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
  }
}

// ---------------------------------------------------------------------------------------------
// Preview

TcxGridTableView* TcxGridPreview::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridOptions::GridView());
}

void TcxGridPreview::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridPreview*>(Source)) {
    SetAutoHeight(source->FAutoHeight);
    // Indexes are mapped only when this view was cloned from the source's view. Column 3 of the
    // pattern becomes column 3 of the clone, or null if the clone has just three columns. A column
    // of an unrelated view passes through unmapped, and SetColumn turns it into null because it
    // belongs elsewhere.
    TcxGridColumn* column = source->FColumn;
    // A clone shows the column at the same index of its own items.
    if (column && GridView()->GetPatternView() == source->GridView() &&
        GridView() != source->GridView())
      column = column->Index() < GridView()->ColumnCount() ? GridView()->Columns(column->Index())
                                                           : nullptr;
    SetColumn(column);
    SetLeftIndent(source->FLeftIndent);
    SetMaxLineCount(source->FMaxLineCount);
    SetPlace(source->FPlace);
    SetRightIndent(source->FRightIndent);
    // Comes last on purpose: while the preview is still hidden the indents, line count and place
    // change without a size pass, and switching it on then causes a single one.
    SetVisible(source->FVisible);
  }
  TcxCustomGridOptions::Assign(Source);
}

// The field is cleared directly instead of through SetColumn, which would call GetVisible and
// HiddenChanged on a column that is being destroyed. The column's destructor comes here for that
// purpose.
void TcxGridPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomGridOptions::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FColumn) FColumn = nullptr;
}

// A hidden preview takes no room, so its settings can change without disturbing the layout.
void TcxGridPreview::PropertyChanged() {
  if (FVisible) GridView()->SizeChanged();
}

void TcxGridPreview::SetAutoHeight(bool Value) {
  if (SetIfChanged(FAutoHeight, Value)) PropertyChanged();
}

// Changes which column is the preview and brings the view up to date for both columns concerned.
// Passing null leaves the view without a preview column.
void TcxGridPreview::SetColumn(TcxGridColumn* Value) {
  // The preview can show only a column of its own view, so a foreign one is treated as null. This
  // comes before the comparison, so a foreign column given while none is set counts as no change.
  if (Value && Value->GridView() != GridView()) Value = nullptr;
  if (Value == FColumn) return;
  TcxGridTableView* view = GridView();
  // Groups the changes to both columns into one update. The scope guard calls EndUpdate on every
  // way out, including an exception, so the view cannot stay locked.
  view->BeginUpdate();
  TScopeExit endUpdate([view] { view->EndUpdate(); });
  TcxGridColumn* previous = FColumn;
  // Must precede the loop, because GetVisible depends on which column is the preview now. When the
  // preview moves from column A to column B, A reports its own Visible setting again and B reports
  // false; with the old pointer both answers would be reversed.
  FColumn = Value;
  for (TcxGridColumn* column : {previous, Value}) {
    if (!column) continue;
    view->ItemVisibilityChanged(column, column->GetVisible());
    column->HiddenChanged();
  }
}

void TcxGridPreview::SetLeftIndent(int Value) {
  if (SetIfChanged(FLeftIndent, cxBoundSize(Value, 0))) PropertyChanged();
}

// This counts lines, not pixels, so it has only a lower limit: -3 is stored as 0.
void TcxGridPreview::SetMaxLineCount(int Value) {
  if (SetIfChanged(FMaxLineCount, std::max(Value, 0))) PropertyChanged();
}

void TcxGridPreview::SetPlace(TcxGridPreviewPlace Value) {
  if (SetIfChanged(FPlace, Value)) PropertyChanged();
}

void TcxGridPreview::SetRightIndent(int Value) {
  if (SetIfChanged(FRightIndent, cxBoundSize(Value, 0))) PropertyChanged();
}

// Does not use PropertyChanged, which acts only while FVisible is true. On switching the preview
// off the field is already false by then, and the room it took would not be given back.
void TcxGridPreview::SetVisible(bool Value) {
  if (SetIfChanged(FVisible, Value)) GridView()->SizeChanged();
}

// CanHorzSize reads HorzSizing through Options(), so a descendant must return a class derived from
// TcxGridColumnOptions.
TcxCustomGridTableItemOptionsClass TcxGridColumn::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxGridColumnOptions>();
}

// Names the properties saved with a layout in addition to the base item's. A name added here needs
// a branch in both methods below, otherwise it ends up with the base class, which does not know
// it.
void TcxGridColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxCustomGridTableItem::GetStoredProperties(AList);
  AList.push_back("GroupIndex");
  AList.push_back("Width");
}

// True means the name was recognised and AValue is filled. An unknown name gets the base class's
// answer.
bool TcxGridColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "GroupIndex") AValue = Variant(GroupIndex());
  else if (AName == "Width") AValue = Variant(Width());
  else return TcxCustomGridTableItem::GetStoredPropertyValue(AName, AValue);
  return true;
}

// Values are restored through the ordinary setters, so the grouping and the width take effect in
// the view as if they had been set by code.
void TcxGridColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "GroupIndex") SetGroupIndex(AValue.AsInteger());
  else if (AName == "Width") SetWidth(AValue.AsInteger());
  else TcxCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------------------------------------
// Rows

void TcxGridGroupRow::DoCollapse(bool ARecursive) {
  // The row changes nothing in itself. Expansion is kept by the data controller's groups, which
  // find the group by this row's index; ARecursive is handed on to them.
  DataController()->Groups()->ChangeExpanding(Index(), false, ARecursive);
}

void TcxGridGroupRow::DoExpand(bool ARecursive) {
  DataController()->Groups()->ChangeExpanding(Index(), true, ARecursive);
}

// Makes the same comparison that CreateRecord uses to choose this class, but against the grouping
// as it is now.
bool TcxGridGroupRow::GetIsParent() {
  return Level() < DataController()->Groups()->GetGroupingItemCount();
}

// Builds the caption from the grouping column's caption, the group's value and the group summary.
// A group on a column captioned Country with the value Spain and the summary Count=3 reads
// "Country : Spain Count=3". The level selects the grouping column, so it has to be below the
// number of grouping columns.
AnsiString TcxGridGroupRow::GetDisplayCaption() {
  TcxCustomGridTableView* view = GridView();
  const int item = DataController()->Groups()->GetGroupingItemIndex(Level());
  AnsiString text = Format("%s : %s", {view->Items(item)->Caption(), GetDisplayText(-1)});
  if (DataController()->HasSummary()) {
    const AnsiString summary = DataController()->Summary()->GetGroupSummaryText(Index());
    // An empty summary adds nothing, so the caption does not end in a stray blank.
    if (!summary.empty()) text += " " + summary;
  }
  return text;
}

// Read from the option each time and not cached, which is why SetNewItemRow stores its value
// before it has the view data check the row.
bool TcxGridViewData::HasNewItemRecord() {
  return static_cast<TcxGridTableView*>(GridView())->OptionsView()->NewItemRow();
}

// The level tells groups from data. Grouped by two columns, levels 0 and 1 are group rows and
// level 2 is a data row; without grouping the count is 0 and every row is a data row. Groups are
// tested first, so a master view still gets ordinary group rows.
std::unique_ptr<TcxCustomGridRecord> TcxGridViewData::CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                                   int AIndex) {
  if (ARowInfo.Level < DataController()->Groups()->GetGroupingItemCount())
    return std::make_unique<TcxGridGroupRow>(this, ARowInfo, AIndex);
  if (GridView()->IsMaster()) return std::make_unique<TcxGridMasterDataRow>(this, ARowInfo, AIndex);
  return std::make_unique<TcxGridDataRow>(this, ARowInfo, AIndex);
}

// The new item row stands for no data row yet, so it gets an empty row info and the index -1,
// outside the range of real rows.
std::unique_ptr<TcxCustomGridRecord> TcxGridViewData::CreateNewItemRecord() {
  return std::make_unique<TcxGridNewItemRow>(this, TcxDataRowInfo(), -1);
}

// ---------------------------------------------------------------------------------------------
// TcxGridTableView

int TcxGridTableView::GroupedColumnCount() {
  return DataController()->Groups()->GetGroupingItemCount();
}

// Index is the position in the grouping, not a column index. Grouped by column 4 and then by
// column 1, GroupedColumns(0) is Columns(4) and GroupedColumns(1) is Columns(1). It must be below
// GroupedColumnCount().
TcxGridColumn* TcxGridTableView::GroupedColumns(int Index) {
  return Columns(DataController()->Groups()->GetGroupingItemIndex(Index));
}

// With automatic height the preview grows with its text, so a changed value can change the height
// of its record. A hidden preview or one of fixed height adds no such dependence.
bool TcxGridTableView::RecordSizeFollowsValues() {
  return TcxCustomGridTableView::RecordSizeFollowsValues() ||
         (Preview()->Visible() && Preview()->AutoHeight());
}

// FPreview exists only once CreateOptions has run, so the handlers are ensured before the pointer
// is handed out.
TcxGridPreview* TcxGridTableView::Preview() {
  EnsureHandlers();
  return FPreview.get();
}

TcxGridPreviewClass TcxGridTableView::GetPreviewClass() {
  return TcxGridPreviewClass::Of<TcxGridPreview>();
}

// A view freed as a local (not by delete) has not run BeforeDestruction: it runs here, while the
// whole view is still alive, so that its columns, handlers and options go in the order delete
// gives them and its destroy guards are cleared.
TcxGridTableView::~TcxGridTableView() {
  // On the way through delete, BeforeDestruction has already set csDestroying, and the test keeps
  // it from running twice.
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
}

// The preview is created after the base options and released before them in DestroyOptions. A
// descendant that wants its own preview type overrides GetPreviewClass.
void TcxGridTableView::CreateOptions() {
  TcxCustomGridTableView::CreateOptions();
  FPreview = GetPreviewClass().Create(this);
}

TcxCustomGridOptionsClass TcxGridTableView::GetOptionsBehaviorClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridTableOptionsBehavior>();
}

TcxCustomGridOptionsClass TcxGridTableView::GetOptionsCustomizeClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridTableOptionsCustomize>();
}

void TcxGridTableView::DestroyOptions() {
  FPreview.reset();
  TcxCustomGridTableView::DestroyOptions();
}

// Copies the settings of the view this one is modelled on. For a source that is not a table view
// the cast gives null, and only the base class's part is done.
void TcxGridTableView::AssignPattern(TcxCustomGridView* ASource) {
  auto* source = dynamic_cast<TcxGridTableView*>(ASource);
  if (source) {
    FOnColumnHeaderClick = source->FOnColumnHeaderClick;
    FOnColumnPosChanged = source->FOnColumnPosChanged;
    FOnColumnSizeChanged = source->FOnColumnSizeChanged;
    FOnCustomDrawColumnHeader = source->FOnCustomDrawColumnHeader;
    FOnCustomDrawFooterCell = source->FOnCustomDrawFooterCell;
    FOnCustomDrawGroupCell = source->FOnCustomDrawGroupCell;
    FOnCustomDrawIndicatorCell = source->FOnCustomDrawIndicatorCell;
    FOnCustomDrawPartBackground = source->FOnCustomDrawPartBackground;
    FOnCustomization = source->FOnCustomization;
    FOnLeftPosChanged = source->FOnLeftPosChanged;
  }
  TcxCustomGridTableView::AssignPattern(ASource);
  // Must follow the base call: the preview finds its column by index among this view's own
  // columns, and while those are missing the index would be out of range and the preview would end
  // up without a column.
  if (source) Preview()->Assign(source->Preview());
}

// This and the other Do methods raise the view's event only if a handler is set and IsFiring
// allows it, so callers may call them unconditionally.
void TcxGridTableView::DoColumnHeaderClick(TcxGridColumn* AColumn) {
  if (FOnColumnHeaderClick && IsFiring()) FOnColumnHeaderClick(this, AColumn);
}
void TcxGridTableView::DoColumnPosChanged(TcxGridColumn* AColumn) {
  if (FOnColumnPosChanged && IsFiring()) FOnColumnPosChanged(this, AColumn);
}
void TcxGridTableView::DoColumnSizeChanged(TcxGridColumn* AColumn) {
  if (FOnColumnSizeChanged && IsFiring()) FOnColumnSizeChanged(this, AColumn);
}
// Where there is no handler or events are not firing, ADone keeps the caller's value and the
// default drawing goes ahead. The other custom draw methods below share this rule.
void TcxGridTableView::DoCustomDrawColumnHeader(TcxCanvas* ACanvas,
                                                TcxGridColumnHeaderViewInfo* AViewInfo,
                                                bool& ADone) {
  if (FOnCustomDrawColumnHeader && IsFiring())
    FOnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawFooterCell(TcxCanvas* ACanvas,
                                              TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawFooterCell && IsFiring())
    FOnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawGroupCell(TcxCanvas* ACanvas,
                                             TcxGridTableCellViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawGroupCell && IsFiring()) FOnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawIndicatorCell(TcxCanvas* ACanvas,
                                                 TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (FOnCustomDrawIndicatorCell && IsFiring())
    FOnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawPartBackground(TcxCanvas* ACanvas,
                                                  TcxCustomGridCellViewInfo* AViewInfo,
                                                  bool& ADone) {
  if (FOnCustomDrawPartBackground && IsFiring())
    FOnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomization() {
  if (FOnCustomization && IsFiring()) FOnCustomization(this);
}
void TcxGridTableView::DoLeftPosChanged() {
  if (FOnLeftPosChanged && IsFiring()) FOnLeftPosChanged(this);
}

// Summary items of this class publish a Column, which lets a summary refer to a grid column. The
// group link class below does the same for summary groups.
TcxDataSummaryItemClass TcxGridTableView::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxGridTableSummaryItem>();
}

TcxDataSummaryGroupItemLinkClass TcxGridTableView::GetSummaryGroupItemLinkClass() {
  return TcxDataSummaryGroupItemLinkClass::Of<TcxGridTableSummaryGroupItemLink>();
}

TcxCustomGridOptionsClass TcxGridTableView::GetBackgroundBitmapsClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridTableBackgroundBitmaps>();
}

// The column styles call the view's GetFooterParams and GetHeaderParams, so a descendant's class
// must derive from TcxGridTableViewStyles.
TcxCustomGridViewStylesClass TcxGridTableView::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxGridTableViewStyles>();
}

// TcxGridTableOptionsView provides the GroupByBox and NewItemRow options that the stored
// properties and the view data read, so a descendant must return a class derived from it.
TcxCustomGridOptionsClass TcxGridTableView::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridTableOptionsView>();
}

// The table's own names are listed before those of the base view. As with the columns, each of
// them needs a branch in the two methods that follow.
void TcxGridTableView::GetStoredProperties(std::vector<AnsiString>& AList) {
  AList.push_back("GroupByBox");
  AList.push_back("NewItemRow");
  TcxCustomGridTableView::GetStoredProperties(AList);
}

bool TcxGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "GroupByBox") AValue = Variant(OptionsView()->GroupByBox());
  else if (AName == "NewItemRow") AValue = Variant(OptionsView()->NewItemRow());
  else return TcxCustomGridTableView::GetStoredPropertyValue(AName, AValue);
  return true;
}

// The setters do the work that goes with a change: restoring NewItemRow also has the view data
// check the row and informs the data controller.
void TcxGridTableView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "GroupByBox") OptionsView()->SetGroupByBox(AValue.AsBoolean());
  else if (AName == "NewItemRow") OptionsView()->SetNewItemRow(AValue.AsBoolean());
  else TcxCustomGridTableView::SetStoredPropertyValue(AName, AValue);
}

// The table's own controller, painter and layout are built on these bases.
TcxCustomGridControllerClass TcxGridTableView::GetControllerClass() {
  return TcxCustomGridControllerClass::Of<TcxGridTableController>();
}
TcxCustomGridPainterClass TcxGridTableView::GetPainterClass() {
  return TcxCustomGridPainterClass::Of<TcxGridTablePainter>();
}
// This class decides which row objects the view works with, through its CreateRecord and
// CreateNewItemRecord.
TcxCustomGridViewDataClass TcxGridTableView::GetViewDataClass() {
  return TcxCustomGridViewDataClass::Of<TcxGridViewData>();
}
TcxCustomGridViewInfoClass TcxGridTableView::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxGridTableViewInfo>();
}
// The table adds no cache class of its own and uses the one shared by record-based views.
TcxCustomGridViewInfoCacheClass TcxGridTableView::GetViewInfoCacheClass() {
  return TcxCustomGridViewInfoCacheClass::Of<TcxCustomGridTableViewInfoCache>();
}
// The table code casts its items to TcxGridColumn without a check, for instance when styling the
// preview, so a descendant may return only a class derived from it.
TcxCustomGridTableItemClass TcxGridTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridColumn>();
}
