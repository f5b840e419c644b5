/*
 * Defines a grid view that shows records as cards, with its rows, options, styles and background
 * bitmaps, and publishes their properties for storing. Setters store a value only when it differs
 * and then have the view measured or laid out again. Style requests run in a chain: a row's styles
 * fire their event, fall back to the view's styles, and those fall back to content or
 * look-and-feel colours. The view's styles keep the item being asked for in FRequestItem while a
 * request runs. The class getters at the end tie the view to its controller, view info, painter
 * and helper classes.
 */
#include "grid/views/cxGridCardView.h"

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridRows.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"

// The defaults in these tables follow the VCL rule that a value equal to its default is left out
// of the form file. Each must therefore equal what a new object starts with, or a form would read
// back with another value than it was saved with.
BEGIN_PUBLISHED(TcxGridCardViewRowOptions, TcxCustomGridTableItemOptions)
  PUBLISH_PROPERTY_DEFAULT(ShowCaption, true)
END_PUBLISHED(TcxGridCardViewRowOptions, TcxCustomGridTableItemOptions)
BEGIN_PUBLISHED(TcxGridCardViewRowStyles, TcxCustomGridTableItemStyles)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY(CaptionRow)
  PUBLISH_PROPERTY(OnGetCaptionRowStyle)
  PUBLISH_PROPERTY(OnGetCaptionStyle)
END_PUBLISHED(TcxGridCardViewRowStyles, TcxCustomGridTableItemStyles)
// The caption's alignments are the item's header alignments, stored once assigned.
BEGIN_PUBLISHED(TcxGridCardViewRow, TcxCustomGridTableItem)
  PUBLISH_PROPERTY_STORED(CaptionAlignmentHorz, IsHeaderAlignmentHorzAssigned)
  PUBLISH_PROPERTY_STORED(CaptionAlignmentVert, IsHeaderAlignmentVertAssigned)
  PUBLISH_PROPERTY_DEFAULT(Kind, rkData)
  PUBLISH_PROPERTY_READONLY(Options)
  PUBLISH_PROPERTY_DEFAULT(SortOrder, soNone)
  PUBLISH_PROPERTY_READONLY(Styles)
END_PUBLISHED(TcxGridCardViewRow, TcxCustomGridTableItem)
BEGIN_PUBLISHED(TcxGridCardViewOptionsView, TcxCustomGridTableOptionsView)
  PUBLISH_PROPERTY_DEFAULT(CaptionSeparator, ':')
  PUBLISH_PROPERTY_DEFAULT(CaptionWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(CardBorderWidth, 2)
  PUBLISH_PROPERTY_DEFAULT(CardWidth, 200)
  PUBLISH_PROPERTY_DEFAULT(RowCaptionAutoHeight, false)
  PUBLISH_PROPERTY_DEFAULT(RowCaptionEndEllipsis, false)
  PUBLISH_PROPERTY_DEFAULT_AS(SeparatorColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(SeparatorWidth, 2)
END_PUBLISHED(TcxGridCardViewOptionsView, TcxCustomGridTableOptionsView)
// Cell focus always cycles within a card: FocusCellOnCycle is not stored.
BEGIN_PUBLISHED(TcxGridCardViewOptionsBehavior, TcxCustomGridTableOptionsBehavior)
  PUBLISH_PROPERTY_NOT_STORED(FocusCellOnCycle)
END_PUBLISHED(TcxGridCardViewOptionsBehavior, TcxCustomGridTableOptionsBehavior)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewOptionsData, TcxCustomGridTableOptionsData)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewOptionsSelection, TcxCustomGridTableOptionsSelection)
BEGIN_PUBLISHED(TcxGridCardViewStyles, TcxCustomGridTableViewStyles)
  PUBLISH_PROPERTY(CaptionRow)
  PUBLISH_PROPERTY(CardBorder)
  PUBLISH_PROPERTY(RowCaption)
  PUBLISH_PROPERTY(OnGetCaptionRowStyle)
  PUBLISH_PROPERTY(OnGetCardBorderStyle)
  PUBLISH_PROPERTY(OnGetRowCaptionStyle)
END_PUBLISHED(TcxGridCardViewStyles, TcxCustomGridTableViewStyles)
BEGIN_PUBLISHED(TcxGridCardViewBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
  PUBLISH_PROPERTY_EX_STORED(CaptionRow, Bitmap<Self::bbCaptionRow>, SetBitmap<Self::bbCaptionRow>,
                             IsBitmapStored<Self::bbCaptionRow>)
  PUBLISH_PROPERTY_EX_STORED(CardBorder, Bitmap<Self::bbCardBorder>, SetBitmap<Self::bbCardBorder>,
                             IsBitmapStored<Self::bbCardBorder>)
  PUBLISH_PROPERTY_EX_STORED(RowCaption, Bitmap<Self::bbRowCaption>, SetBitmap<Self::bbRowCaption>,
                             IsBitmapStored<Self::bbRowCaption>)
END_PUBLISHED(TcxGridCardViewBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
BEGIN_PUBLISHED(TcxGridCardViewStyleSheet, TcxCustomStyleSheet)
  PUBLISH_PROPERTY(Styles)
END_PUBLISHED(TcxGridCardViewStyleSheet, TcxCustomStyleSheet)
IMPLEMENT_CLASS(TcxGridCard, TcxCustomGridRecord)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewViewData, TcxCustomGridTableViewData)
// The options objects and styles are edited in place.
BEGIN_PUBLISHED(TcxGridCardView, TcxCustomGridTableView)
  PUBLISH_PROPERTY_READONLY(BackgroundBitmaps)
  PUBLISH_PROPERTY_DEFAULT(LayoutDirection, ldHorizontal)
  PUBLISH_PROPERTY_READONLY(OptionsBehavior)
  PUBLISH_PROPERTY_READONLY(OptionsData)
  PUBLISH_PROPERTY_READONLY(OptionsSelection)
  PUBLISH_PROPERTY_READONLY(OptionsView)
  PUBLISH_PROPERTY_READONLY(Styles)
END_PUBLISHED(TcxGridCardView, TcxCustomGridTableView)

// The card view in the view registry; its rows and style sheet with the form reader.
void RegisterCardView() {
  cxGridRegisteredViews().Register(TcxGridCardView::StaticClass(), "Card View");
  RegisterClass(TcxGridCardViewRow::StaticClass());
  RegisterClass(TcxGridCardViewStyleSheet::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Rows

void TcxGridCardViewRowOptions::Assign(TPersistent* Source) {
  // The value goes through the setter, so the view is measured again only if it really changes. A
  // source of another class skips this step and is left to the base class.
  if (auto* source = dynamic_cast<TcxGridCardViewRowOptions*>(Source))
    SetShowCaption(source->FShowCaption);
  TcxCustomGridTableItemOptions::Assign(Source);
}

void TcxGridCardViewRowOptions::SetShowCaption(bool Value) {
  if (!SetIfChanged(FShowCaption, Value)) return;
  // A row that belongs to no view yet has nothing to measure; the value is simply kept.
  if (Item()->GridView()) Item()->GridView()->SizeChanged();
}

// The styles go through their setters, while the two handlers are written straight into the
// fields, which by itself notifies nobody.
void TcxGridCardViewRowStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableItemStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridCardViewRowStyles*>(Source)) {
    SetCaption(source->Caption());
    SetCaptionRow(source->CaptionRow());
    FOnGetCaptionRowStyle = source->FOnGetCaptionRowStyle;
    FOnGetCaptionStyle = source->FOnGetCaptionStyle;
  }
}

// Null when the item is not a card view row, so callers have to test the result.
TcxGridCardViewRow* TcxGridCardViewRowStyles::Row() const {
  return dynamic_cast<TcxGridCardViewRow*>(Item());
}

// The handler is asked only when there is a record, because it chooses a style for that record's
// caption. Without a record, a handler or a view, style stays null and GetViewParams works from
// the assigned styles and the defaults alone.
void TcxGridCardViewRowStyles::GetCaptionParams(TcxCustomGridRecord* ARecord,
                                                TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetCaptionStyle && GridView())
    FOnGetCaptionStyle(GridView(), ARecord, Item(), style);
  GetViewParams(isCaption, ARecord, style, AParams);
}

// Works as GetCaptionParams does, but for the slot of the whole caption row.
// TcxGridCardViewStyles::GetContentParams also comes here for the content of rows of kind
// rkCaption.
void TcxGridCardViewRowStyles::GetCaptionRowParams(TcxCustomGridRecord* ARecord,
                                                   TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetCaptionRowStyle && GridView())
    FOnGetCaptionRowStyle(GridView(), ARecord, Item(), style);
  GetViewParams(isCaptionRow, ARecord, style, AParams);
}

void TcxGridCardViewRowStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                    TcxViewStyleParams& AParams) {
  // Only the caption slots ask the view and the record (the content, asked for every value,
  // goes to the item's styles without these casts).
  auto* view = AIndex == isCaption || AIndex == isCaptionRow
                   ? dynamic_cast<TcxGridCardView*>(GridView())
                   : nullptr;
  // Null both for the other slots and for an item outside a card view; both cases take the base
  // class's defaults below.
  if (view) {
    auto* record = dynamic_cast<TcxCustomGridRecord*>(AData);
    // The qualified call goes to TcxStyles and passes over the item styles' own defaults. The
    // view's styles then fill AParams, so a caption with no style of its own looks like the view's
    // captions, including what the view's event handler picks for this record and item.
    TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
    if (AIndex == isCaption) view->Styles()->GetRowCaptionParams(record, Item(), AParams);
    else view->Styles()->GetCaptionRowParams(record, Item(), AParams);
  } else {
    TcxCustomGridTableItemStyles::GetDefaultViewParams(AIndex, AData, AParams);
  }
}

// The cast is unchecked: a row must belong to a card view or to none. Null stays null, which
// SetKind relies on.
TcxGridCardView* TcxGridCardViewRow::GridView() const {
  return static_cast<TcxGridCardView*>(TcxCustomGridTableItem::GridView());
}

// The kind is set first, through SetKind, so focus and layout follow it before the base class
// copies the rest.
void TcxGridCardViewRow::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridCardViewRow*>(Source)) SetKind(source->FKind);
  TcxCustomGridTableItem::Assign(Source);
}

void TcxGridCardViewRow::SetKind(TcxGridCardViewRowKind Value) {
  if (!SetIfChanged(FKind, Value)) return;
  if (!GridView() || !Visible()) return;
  // CanFocus already sees the new kind here. Turning a focused rkData row into rkCaption makes it
  // return false, so the row gives up the focus before the view is measured again; otherwise the
  // focus would stay on a row that cannot take it.
  if (!CanFocus() && Focused()) SetFocused(false);
  GridView()->SizeChanged();
}

// Only data rows take the focus. SetKind depends on this test reading FKind, so it has to stay in
// step with the kinds.
bool TcxGridCardViewRow::CanFocus() {
  return TcxCustomGridTableItem::CanFocus() && FKind == rkData;
}

// Without a data binding there is nothing to derive a width from, so a fixed 64 is used.
int TcxGridCardViewRow::GetDefaultWidth() {
  return DataBinding() ? DataBinding()->GetDefaultWidth() : 64;
}

// The name added here has to match the one tested in GetStoredPropertyValue and
// SetStoredPropertyValue; a name known to only one of them would not survive saving and restoring.
void TcxGridCardViewRow::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxCustomGridTableItem::GetStoredProperties(AList);
  AList.push_back("Kind");
}

bool TcxGridCardViewRow::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName != "Kind") return TcxCustomGridTableItem::GetStoredPropertyValue(AName, AValue);
  // The kind is stored as its number, so renumbering the enumeration would change the meaning of
  // layouts already saved.
  AValue = Variant(int(FKind));
  return true;
}

void TcxGridCardViewRow::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName != "Kind") {
    TcxCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
    return;
  }
  // A kind the row does not know is refused before anything changes.
  const int kind = AValue.AsInteger();
  // The test takes rkData as the lowest kind and rkCaption as the highest. A kind added outside
  // that range would be refused on restoring until these limits are moved.
  if (kind < rkData || kind > rkCaption) throw EConvertError("Invalid row kind");
  SetKind(TcxGridCardViewRowKind(kind));
}

TcxCustomGridTableItemOptionsClass TcxGridCardViewRow::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxGridCardViewRowOptions>();
}

// The view's GetContentParams calls GetCaptionRowParams on the object made from this class, so a
// descendant that returns another class should derive it from TcxGridCardViewRowStyles.
TcxCustomGridTableItemStylesClass TcxGridCardViewRow::GetStylesClass() {
  return TcxCustomGridTableItemStylesClass::Of<TcxGridCardViewRowStyles>();
}

// ---------------------------------------------------------------------------------------------
// Options

TcxGridCardView* TcxGridCardViewOptionsView::GridView() const {
  return static_cast<TcxGridCardView*>(TcxCustomGridOptionsView::GridView());
}

// The setters below choose between these two: SizeChanged for values such as the card and caption
// widths, LayoutChanged for the separator's colour and width.
void TcxGridCardViewOptionsView::SizeChanged() { GridView()->SizeChanged(); }
void TcxGridCardViewOptionsView::LayoutChanged() { GridView()->LayoutChanged(true); }

// Copying through the setters keeps the bounds on sizes and their side effects, such as the buffer
// check in SetCardWidth. Every value that differs notifies the view on its own, so one Assign can
// cause several notifications.
void TcxGridCardViewOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridCardViewOptionsView*>(Source)) {
    SetCaptionSeparator(source->FCaptionSeparator);
    SetCaptionWidth(source->FCaptionWidth);
    SetCardBorderWidth(source->FCardBorderWidth);
    SetCardWidth(source->FCardWidth);
    SetSeparatorColor(source->FSeparatorColor);
    SetSeparatorWidth(source->FSeparatorWidth);
    SetRowCaptionAutoHeight(source->FRowCaptionAutoHeight);
    SetRowCaptionEndEllipsis(source->FRowCaptionEndEllipsis);
  }
  TcxCustomGridTableOptionsView::Assign(Source);
}

void TcxGridCardViewOptionsView::SetCaptionSeparator(char Value) {
  if (SetIfChanged(FCaptionSeparator, Value)) SizeChanged();
}

void TcxGridCardViewOptionsView::SetCaptionWidth(int Value) {
  // The value is bounded before it is compared, here and in the other size setters. A request that
  // comes out as the width already set therefore changes nothing and notifies nobody.
  if (SetIfChanged(FCaptionWidth, cxBoundSize(Value, 0))) SizeChanged();
}

void TcxGridCardViewOptionsView::SetCardBorderWidth(int Value) {
  if (SetIfChanged(FCardBorderWidth, cxBoundSize(Value, 1))) SizeChanged();
}

void TcxGridCardViewOptionsView::SetCardWidth(int Value) {
  if (!SetIfChanged(FCardWidth, cxBoundSize(Value, 40))) return;
  SizeChanged();
  // The card width decides how many cards fit, and with it how many records grid mode has to hold,
  // so the controller is told to check that count again. This follows SizeChanged, and is skipped
  // while the view has no controller.
  if (TcxCustomGridTableController* c = GridView()->TableController())
    c->StartGridModeBufferCountCheck();
}

void TcxGridCardViewOptionsView::SetRowCaptionAutoHeight(bool Value) {
  if (SetIfChanged(FRowCaptionAutoHeight, Value)) SizeChanged();
}

void TcxGridCardViewOptionsView::SetRowCaptionEndEllipsis(bool Value) {
  // The qualified call passes over this class's own LayoutChanged, which would hand true to the
  // view.
  if (SetIfChanged(FRowCaptionEndEllipsis, Value)) TcxCustomGridOptions::LayoutChanged();
}

void TcxGridCardViewOptionsView::SetSeparatorColor(TColor Value) {
  if (SetIfChanged(FSeparatorColor, Value)) LayoutChanged();
}

// clDefault stays in the field and is resolved at every call, so the colour follows a change of
// look and feel. Assign copies the field and not this result, which keeps a default colour a
// default in the copy.
TColor TcxGridCardViewOptionsView::GetSeparatorColor() const {
  if (FSeparatorColor != clDefault) return FSeparatorColor;
  return GridView()->GetLookAndFeelPainter()->DefaultCardSeparatorColor();
}

void TcxGridCardViewOptionsView::SetSeparatorWidth(int Value) {
  if (SetIfChanged(FSeparatorWidth, cxBoundSize(Value, 0))) LayoutChanged();
}

TcxGridCardViewOptionsBehavior::TcxGridCardViewOptionsBehavior(TcxCustomGridView* AGridView)
    : TcxCustomGridTableOptionsBehavior(AGridView) {
  // The property is not stored, so a form file does not bring this value back; it has to be set
  // here for every new object.
  SetFocusCellOnCycle(true);
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxGridCardViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridTableViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridCardViewStyles*>(Source)) {
    // The loop needs the card view's slots to be numbered without gaps from vsCaptionRow to
    // vsRowCaption. A slot added outside that range would not be copied here.
    for (int i = vsCaptionRow; i <= vsRowCaption; ++i)
      SetIndexedStyle(i, source->GetIndexedStyle(i));
    FOnGetCaptionRowStyle = source->FOnGetCaptionRowStyle;
    FOnGetCardBorderStyle = source->FOnGetCardBorderStyle;
    FOnGetRowCaptionStyle = source->FOnGetRowCaptionStyle;
  }
}

void TcxGridCardViewStyles::GetCaptionRowParams(TcxCustomGridRecord* ARecord,
                                                TcxCustomGridTableItem* AItem,
                                                TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetCaptionRowStyle && GetTableView())
    FOnGetCaptionRowStyle(GetTableView(), ARecord, AItem, style);
  // GetDefaultViewParams receives only a slot and a record, so the item travels beside them in
  // FRequestItem. The old value is put back on leaving, even by an exception, because requests can
  // nest: defaults for a row caption ask for record content, which for a caption row may lead back
  // into this method with FRequestItem still needed outside.
  TRestoreOnExit<TcxCustomGridTableItem*> keep(FRequestItem);
  FRequestItem = AItem;
  GetViewParams(vsCaptionRow, ARecord, style, AParams);
}

// A border belongs to the card and not to one row, so no item is passed to the handler and
// FRequestItem is left alone.
void TcxGridCardViewStyles::GetCardBorderParams(TcxCustomGridRecord* ARecord,
                                                TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetCardBorderStyle && GetTableView())
    FOnGetCardBorderStyle(GetTableView(), ARecord, style);
  GetViewParams(vsCardBorder, ARecord, style, AParams);
}

// Passes the item on in FRequestItem as GetCaptionRowParams does; the defaults of vsRowCaption use
// it to start from that row's content.
void TcxGridCardViewStyles::GetRowCaptionParams(TcxCustomGridRecord* ARecord,
                                                TcxCustomGridTableItem* AItem,
                                                TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (ARecord && FOnGetRowCaptionStyle && GetTableView())
    FOnGetRowCaptionStyle(GetTableView(), ARecord, AItem, style);
  TRestoreOnExit<TcxCustomGridTableItem*> keep(FRequestItem);
  FRequestItem = AItem;
  GetViewParams(vsRowCaption, ARecord, style, AParams);
}

void TcxGridCardViewStyles::GetContentParams(TcxCustomGridRecord* ARecord,
                                             TcxCustomGridTableItem* AItem,
                                             TcxViewStyleParams& AParams) {
  auto* row = dynamic_cast<TcxGridCardViewRow*>(AItem);
  // A caption row has no content look of its own and takes the caption row's. The request goes to
  // the row's isCaptionRow slot, from there by default to this object's GetCaptionRowParams, and
  // ends in the vsCaptionRow case below.
  if (row && row->Kind() == rkCaption) row->Styles()->GetCaptionRowParams(ARecord, AParams);
  else TcxCustomGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
}

void TcxGridCardViewStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                 TcxViewStyleParams& AParams) {
  auto* record = dynamic_cast<TcxCustomGridRecord*>(AData);
  TcxCustomGridView* view = GetGridView();
  switch (AIndex) {
  case vsCaptionRow:
    TcxCustomGridViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
    if (!view) return;
    // The row's own content (its font) first; a caption row's content is this request, so
    // the view's content stands in for it.
    if (record) {
      // Both content calls below are qualified, so they bypass the override above. A plain
      // GetContentParams with a caption row would be sent back to this case and never end. A null
      // item, or one of another class, also takes the view's content.
      auto* row = dynamic_cast<TcxGridCardViewRow*>(FRequestItem);
      if (row && row->Kind() != rkCaption)
        row->Styles()->TcxCustomGridTableItemStyles::GetContentParams(record, AParams);
      else TcxCustomGridTableViewStyles::GetContentParams(record, nullptr, AParams);
    }
    // The header colours are written last on purpose: they replace the content's colours, while
    // its font and other settings stay. They also apply when there is no record and the content
    // step was skipped.
    AParams.Color = view->GetLookAndFeelPainter()->DefaultHeaderColor();
    AParams.TextColor = view->GetLookAndFeelPainter()->DefaultHeaderTextColor();
    break;
  case vsCardBorder:
    TcxCustomGridViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
    // Asked even without a record, in which case null is passed on; the row caption below needs a
    // record and otherwise keeps the base defaults.
    if (view) GetRecordContentParams(record, nullptr, AParams);
    break;
  case vsRowCaption:
    TcxCustomGridViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
    if (view && record) GetRecordContentParams(record, FRequestItem, AParams);
    break;
  default: TcxCustomGridTableViewStyles::GetDefaultViewParams(AIndex, AData, AParams); break;
  }
}

void TcxGridCardViewBackgroundBitmaps::Assign(TPersistent* Source) {
  // Copies this class's own slots before the base class copies the rest, and like the styles it
  // needs them numbered without gaps.
  if (auto* source = dynamic_cast<TcxGridCardViewBackgroundBitmaps*>(Source))
    for (int i = bbCaptionRow; i <= bbRowCaption; ++i) SetValue(i, source->GetValue(i));
  TcxCustomGridTableBackgroundBitmaps::Assign(Source);
}

// Pairs a bitmap with the style slot of the same part of the card. The two enumerations are
// separate, so a new bitmap needs its own case here, or its index goes to the base class.
int TcxGridCardViewBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) {
  switch (AIndex) {
  case bbCaptionRow: return TcxGridCardViewStyles::vsCaptionRow;
  case bbCardBorder: return TcxGridCardViewStyles::vsCardBorder;
  case bbRowCaption: return TcxGridCardViewStyles::vsRowCaption;
  default: return TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
  }
}

TBitmap* TcxGridCardViewBackgroundBitmaps::GetBitmap(int AIndex) {
  TBitmap* bitmap = TcxCustomGridTableBackgroundBitmaps::GetBitmap(AIndex);
  // A row caption without a bitmap, or with an empty one, shows the content's bitmap, so captions
  // and values share one background. The second call asks for bbContent, fails this test and
  // returns what the base class has, which may be null.
  if (AIndex == bbRowCaption && (!bitmap || bitmap->Empty())) return GetBitmap(bbContent);
  return bitmap;
}

// ---------------------------------------------------------------------------------------------
// View data

std::unique_ptr<TcxCustomGridRecord>
TcxGridCardViewViewData::CreateRecord(const TcxDataRowInfo& ARowInfo, int AIndex) {
  // Rows are not told apart here: ARowInfo is handed on unread and every record becomes a card.
  return std::make_unique<TcxGridCard>(this, ARowInfo, AIndex);
}

std::unique_ptr<TcxCustomGridRecord> TcxGridCardViewViewData::CreateNewItemRecord() {
  // Null means that this view has no record for entering a new item.
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The view

// A view freed as a local has not run BeforeDestruction: it runs here while the whole view is
// alive, as the table view does.
TcxGridCardView::~TcxGridCardView() {
  // csDestroying shows that BeforeDestruction has already run, so it is not run twice. Left to the
  // base destructor, the call would come too late: virtual calls made there no longer reach this
  // class's overrides.
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
}

// Null while there is no view info or when it is of another class; GetVisibleRecordCount tests for
// this.
TcxGridCardViewViewInfo* TcxGridCardView::GetViewInfo() {
  return dynamic_cast<TcxGridCardViewViewInfo*>(ViewInfo());
}

TcxGridCardViewController* TcxGridCardView::GetController() {
  return dynamic_cast<TcxGridCardViewController*>(Controller());
}

void TcxGridCardView::SetLayoutDirection(TcxGridCardViewLayoutDirection Value) {
  if (!SetIfChanged(FLayoutDirection, Value)) return;
  // The order matters: the controller's direction-dependent part and the view infos are replaced
  // first, so that SizeChanged measures with objects of the new direction and not with the old
  // ones.
  if (TcxGridCardViewController* c = GetController()) c->RecreateImpl();
  // The records layout and the separators are of the direction's classes.
  if (TcxCustomGridViewInfo* vi = ViewInfo()) vi->RecreateViewInfos();
  SizeChanged();
}

void TcxGridCardView::AssignPattern(TcxCustomGridView* ASource) {
  // Going through the setter also rebuilds the direction-dependent objects, before the base class
  // copies the rest of the pattern. A source of another view class leaves the direction as it is.
  if (auto* source = dynamic_cast<TcxGridCardView*>(ASource))
    SetLayoutDirection(source->FLayoutDirection);
  TcxCustomGridTableView::AssignPattern(ASource);
}

// GetController casts the controller to this class, and GetViewInfo does the same with the class
// from GetViewInfoClass. Returning an unrelated class would make those two return null, and a
// change of direction would then pass the controller by.
TcxCustomGridControllerClass TcxGridCardView::GetControllerClass() {
  return TcxCustomGridControllerClass::Of<TcxGridCardViewController>();
}
TcxCustomGridPainterClass TcxGridCardView::GetPainterClass() {
  return TcxCustomGridPainterClass::Of<TcxGridCardViewPainter>();
}
TcxCustomGridViewDataClass TcxGridCardView::GetViewDataClass() {
  return TcxCustomGridViewDataClass::Of<TcxGridCardViewViewData>();
}
TcxCustomGridViewInfoClass TcxGridCardView::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxGridCardViewViewInfo>();
}
// The table view's cache is used as it is; the card view adds no cache class of its own.
TcxCustomGridViewInfoCacheClass TcxGridCardView::GetViewInfoCacheClass() {
  return TcxCustomGridViewInfoCacheClass::Of<TcxCustomGridTableViewInfoCache>();
}
TcxCustomGridTableItemClass TcxGridCardView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridCardViewRow>();
}
TcxCustomGridOptionsClass TcxGridCardView::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardViewOptionsView>();
}
TcxCustomGridOptionsClass TcxGridCardView::GetOptionsSelectionClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardViewOptionsSelection>();
}
TcxCustomGridOptionsClass TcxGridCardView::GetOptionsBehaviorClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardViewOptionsBehavior>();
}
TcxCustomGridOptionsClass TcxGridCardView::GetOptionsDataClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardViewOptionsData>();
}
TcxCustomGridOptionsClass TcxGridCardView::GetBackgroundBitmapsClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardViewBackgroundBitmaps>();
}
// The rows' default caption styles call GetRowCaptionParams and GetCaptionRowParams on this
// object, so a replacement class has to derive from TcxGridCardViewStyles.
TcxCustomGridViewStylesClass TcxGridCardView::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxGridCardViewStyles>();
}

// Answers with the view info's grid mode buffer count, not with a count of cards now on screen,
// and with 0 while there is no view info.
int TcxGridCardView::GetVisibleRecordCount() {
  TcxGridCardViewViewInfo* vi = GetViewInfo();
  return vi ? vi->GetGridModeBufferCount() : 0;
}
