/*
 * Prints a card view: each record becomes a card cell holding one row cell per visible grid row,
 * with an optional caption item and a value item in it. The builder drives the work in three steps
 * that depend on each other: it creates the cards in the report body, measures them and settles
 * their common sizes, then moves them into report rows as wide as the cards area allows. The
 * adapter reads the view's settings and styles, and the formatter turns these and the link's card
 * options into cell parameters. MaxCardWidth, set by the layout step, is shared by the row
 * breaking, the card placing and the formatter's view width. A card's outer rectangle includes its
 * shadow, so sizes are handled as content size plus shadow depth.
 */
#include "printing/gridlink/dxGridLnkCard.h"

#include <algorithm>

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBCardView.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCellsStream.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkDataMaps.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

IMPLEMENT_CLASS_FACTORY(TdxGridCardViewAdapter, TdxCustomGridTableViewAdapter)
IMPLEMENT_CLASS_FACTORY(TdxGridDBCardViewAdapter, TdxGridCardViewAdapter)
IMPLEMENT_CLASS_FACTORY(TdxGridCardViewHelper, TdxCustomGridTableViewHelper)
IMPLEMENT_CLASS_FACTORY(TdxReportCard, TdxReportCell)
IMPLEMENT_CLASS_FACTORY(TdxReportCardRow, TdxReportCell)
IMPLEMENT_CLASS_FACTORY(TdxCardBorderPainter, TdxPSCellBordersPainter)
IMPLEMENT_CLASS(TdxGridCardViewFormatter, TdxGridCustomTableViewFormatter)
IMPLEMENT_CLASS_FACTORY(TdxGridCardViewCardsRowProducer, TdxGridViewRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridCardViewBuilder, TdxCustomGridViewBuilder)
IMPLEMENT_CLASS_FACTORY(TdxGridDBCardViewBuilder, TdxGridCardViewBuilder)

namespace {

// The position names the corner the shadow lies towards. A left or top shadow takes its strip from
// the start of the card's rectangle, so the content is shifted by the depth; a right or bottom one
// leaves the content at 0.
bool IsLeftShadow(TdxGridCardShadowPosition P) { return P == cspTopLeft || P == cspBottomLeft; }
bool IsTopShadow(TdxGridCardShadowPosition P) { return P == cspTopLeft || P == cspTopRight; }

// The height a line of an item's text takes, with the text layout's insets.
int OneLineHeight(HDC DC, TAbstractdxReportCellData* AItem) {
  // A text cell measures its own font height; other data cells have their font's line height taken
  // from the renderer. The insets are added in both cases.
  if (auto* text = dynamic_cast<TdxReportCellText*>(AItem))
    return text->MeasureFontHeight(DC) + dxGridTextInsets;
  return TdxPSReportRenderer::CalcFontLineHeight(DC, AItem->GetFont()) + dxGridTextInsets;
}

// The height an item needs when its content may take several lines. Insets are added for text
// cells and not for other data, whose measured height is returned as it is.
int ContentHeight(HDC DC, TAbstractdxReportCellData* AItem) {
  const int h = AItem->MeasureContentHeight(DC);
  // An item that measures to nothing, such as an empty value, still takes one line, so its row
  // does not collapse to zero height.
  if (h <= 0) return OneLineHeight(DC, AItem);
  return dynamic_cast<TdxReportCellText*>(AItem) ? h + dxGridTextInsets : h;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The card view adapter.

TClass TdxGridCardViewAdapter::GridViewClass() { return TcxGridCardView::StaticClass(); }

// The static cast relies on this adapter being chosen by GridViewClass, that is, for card views
// and their descendants.
TcxGridCardView* TdxGridCardViewAdapter::CardView() const {
  return static_cast<TcxGridCardView*>(GridView());
}

void TdxGridCardViewAdapter::GetContentParams(TcxCustomGridRecord* ARecord,
                                              TcxCustomGridTableItem* AItem,
                                              TcxViewStyleParams& AParams) {
  // The value cell of a row of the caption kind takes the caption row style instead of the content
  // style. Items that are not card rows fall through to the inherited lookup.
  auto* row = dynamic_cast<TcxGridCardViewRow*>(AItem);
  if (row && row->Kind() == rkCaption) GetCaptionRowParams(ARecord, row, AParams);
  else TdxCustomGridTableViewAdapter::GetContentParams(ARecord, AItem, AParams);
}

void TdxGridCardViewAdapter::GetCaptionRowParams(TcxCustomGridRecord* ARecord,
                                                 TcxGridCardViewRow* ARow,
                                                 TcxViewStyleParams& AParams) {
  // The row's styles fall back to the view's caption row.
  if (ARow) ARow->Styles()->GetCaptionRowParams(ARecord, AParams);
  else CardView()->Styles()->GetCaptionRowParams(ARecord, nullptr, AParams);
}

void TdxGridCardViewAdapter::GetCardParams(TcxCustomGridRecord* ARecord,
                                           TcxViewStyleParams& AParams) {
  // The null item asks for the content style of the card as a whole, not that of one row.
  CardView()->Styles()->GetContentParams(ARecord, nullptr, AParams);
}

void TdxGridCardViewAdapter::GetCardBorderParams(TcxCustomGridRecord* ARecord,
                                                 TcxViewStyleParams& AParams) {
  CardView()->Styles()->GetCardBorderParams(ARecord, AParams);
}

void TdxGridCardViewAdapter::GetRowCaptionParams(TcxCustomGridRecord* ARecord,
                                                 TcxGridCardViewRow* ARow,
                                                 TcxViewStyleParams& AParams) {
  // Ordinary rows have a caption style of their own. A caption-kind row, or no row, uses the
  // caption row style, so the caption and the value of such a row look alike.
  if (ARow && ARow->Kind() != rkCaption) ARow->Styles()->GetCaptionParams(ARecord, AParams);
  else GetCaptionRowParams(ARecord, ARow, AParams);
}

// The index counts visible rows, not all rows of the view. GetCardViewRowCount and the first and
// last row tests use the same numbering, which CardRowSides needs to put the card's outer lines on
// the right rows.
TcxGridCardViewRow* TdxGridCardViewAdapter::GetCardViewRow(int AIndex) const {
  return CardView()->GetVisibleRow(AIndex);
}
int TdxGridCardViewAdapter::GetCardViewRowCount() const { return CardView()->GetVisibleRowCount(); }
bool TdxGridCardViewAdapter::IsFirstRow(TcxGridCardViewRow* ARow) const {
  return ARow->VisibleIndex() == 0;
}
bool TdxGridCardViewAdapter::IsLastRow(TcxGridCardViewRow* ARow) const {
  return ARow->VisibleIndex() == GetCardViewRowCount() - 1;
}
int TdxGridCardViewAdapter::GetCaptionWidth() const {
  return CardView()->OptionsView()->CaptionWidth();
}
int TdxGridCardViewAdapter::GetCardWidth() const { return CardView()->OptionsView()->CardWidth(); }
// Row heights come from the full content when either the values or the captions may grow. Only
// when both options are off does the layout measure rows as single lines.
bool TdxGridCardViewAdapter::IsRowAutoHeight() const {
  return CardView()->OptionsView()->CellAutoHeight() || RowCaptionAutoHeight();
}
bool TdxGridCardViewAdapter::RowCaptionAutoHeight() const {
  return CardView()->OptionsView()->RowCaptionAutoHeight();
}
bool TdxGridCardViewAdapter::RowCaptionEndEllipsis() const {
  return CardView()->OptionsView()->RowCaptionEndEllipsis();
}
bool TdxGridCardViewAdapter::RowShowsCaption(int AIndex) const {
  return GetCardViewRow(AIndex)->Options()->ShowCaption();
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridDBCardViewAdapter::GridViewClass() { return TcxGridDBCardView::StaticClass(); }

TcxDBDataModeController* TdxGridDBCardViewAdapter::GetDataModeController() const {
  return static_cast<TcxGridDBCardView*>(GridView())->DataController()->DataModeController();
}

// The inherited preparation runs before grid mode is saved and cleared, and AfterBuild undoes the
// two in reverse order. Keep the pair symmetrical when adding steps.
void TdxGridDBCardViewAdapter::BeforeBuild() {
  TdxGridCardViewAdapter::BeforeBuild();
  SaveAndClearGridMode();
}

void TdxGridDBCardViewAdapter::AfterBuild() {
  RestoreGridMode();
  TdxGridCardViewAdapter::AfterBuild();
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridCardViewHelper::ViewClass() { return TcxGridCardView::StaticClass(); }

int TdxGridCardViewHelper::GetAttributeKind(TdxReportItem* AItem) {
  // The inherited kinds win. Just an item that they leave unclassified and whose parent was
  // created by a card row gets a card row kind.
  const int kind = TdxCustomGridTableViewHelper::GetAttributeKind(AItem);
  if (kind != dxGridAttributeNone || !AItem || !GetCardRow(AItem)) return kind;
  // Matches the creator class that TdxReportCardRow::CreateContent gives to caption items. Other
  // items in a card row count as data.
  return CreatorOf(AItem).IsClass(TdxGridCardRowCaption::StaticClass())
             ? dxGridAttributeCardRowCaption
             : dxGridAttributeCardRowData;
}

// Climbs from the item to its row and then to the card, whose creator is the record. An item
// without a parent gives null.
TcxCustomGridRecord* TdxGridCardViewHelper::GetRecord(TdxReportItem* AItem) {
  TdxReportCell* row = AItem ? AItem->Parent() : nullptr;
  return row ? CreatorObject<TcxCustomGridRecord>(row->Parent()) : nullptr;
}

TcxCustomGridTableItem* TdxGridCardViewHelper::GetCardRow(TdxReportItem* AItem) {
  // Reads the grid row from the creator that the TdxReportCardRow constructor stores on the item's
  // parent.
  return AItem ? CreatorObject<TcxGridCardViewRow>(AItem->Parent()) : nullptr;
}

void TdxGridCardViewHelper::FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) {
  // The kind must be filled in before this call. For kinds other than the two card row kinds the
  // info is left untouched.
  if (AInfo.Kind != dxGridAttributeCardRowCaption && AInfo.Kind != dxGridAttributeCardRowData)
    return;
  AInfo.Record = GetCard(AItem);
  AInfo.Column = GetCardRow(AItem);
}

// ---------------------------------------------------------------------------------------------
// An empty content: the outer rectangle is the shadow's depth.
TdxReportCard::TdxReportCard(TdxReportCell* AParent) : TdxReportCell(AParent) {
  // Keeps the rule that the outer size is the content size plus the shadow depth from the start:
  // with no content, both sides equal the depth.
  SetBoundsRect(TRect(0, 0, FShadowDepth, FShadowDepth));
}

// ReadData takes the four values in this same order after the inherited data, so a change here
// needs the same change there.
void TdxReportCard::WriteData(TdxReportStreamWriter& Writer) const {
  TdxReportCell::WriteData(Writer);
  Writer.WriteInt(FCaptionWidth);
  Writer.WriteInt(FShadowColor);
  Writer.WriteInt(FShadowDepth);
  Writer.WriteInt(int(FShadowPosition));
}

void TdxReportCard::ReadData(TdxReportStreamReader& Reader) {
  TdxReportCell::ReadData(Reader);
  const int captionWidth = Reader.ReadInt();
  const TColor shadowColor = Reader.ReadInt();
  const int shadowDepth = Reader.ReadInt();
  const int shadowPosition = Reader.ReadInt();
  // The inherited data is read first because the depth is checked against the card's own size. A
  // deeper shadow would turn the inner rectangle inside out in GetInnerBounds. The position is
  // range-checked as an integer before it is cast to the enumeration.
  if (captionWidth < 0 || shadowDepth < 0 || shadowDepth > std::min(Width(), Height()) ||
      shadowPosition < cspTopLeft || shadowPosition > cspBottomLeft)
    Reader.Fail("a card's caption width or shadow is out of range");
  // The bounds read already hold the shadow: the fields are taken as they stand.
  FCaptionWidth = captionWidth;
  FShadowColor = shadowColor;
  FShadowDepth = shadowDepth;
  FShadowPosition = TdxGridCardShadowPosition(shadowPosition);
}

// Null when the creator is not an object or is an object other than a grid record.
TcxCustomGridRecord* TdxReportCard::GridCard() const {
  return Creator().IsObject() ? dynamic_cast<TcxCustomGridRecord*>(Creator().Object) : nullptr;
}

void TdxReportCard::SetShadowDepth(int Value) {
  Value = std::max(0, Value);
  if (Value == FShadowDepth) return;
  // The content size must be read before the depth changes, because it is derived from the outer
  // size and the depth. A content of 200 by 80 given a depth of 5 then gets an outer size of 205
  // by 85, and the rows keep their width.
  const int width = GetContentWidth(), height = GetContentHeight();
  FShadowDepth = Value;
  SetContentWidth(width);
  SetContentHeight(height);
  PlaceRows();
}

// The depth and so the outer size stay the same; the rows just move to the content's new corner.
void TdxReportCard::SetShadowPosition(TdxGridCardShadowPosition Value) {
  FShadowPosition = Value;
  PlaceRows();
}

void TdxReportCard::ConvertCoords(int Numerator, int Denominator) {
  TdxReportCell::ConvertCoords(Numerator, Denominator);
  // The depth and the caption width are in the same units as the bounds, so they are scaled by the
  // same ratio. Left unscaled, the shadow strip would no longer match the card's rectangle.
  FShadowDepth = MulDiv(FShadowDepth, Numerator, Denominator);
  FCaptionWidth = MulDiv(FCaptionWidth, Numerator, Denominator);
}

TdxPSCellBordersPainterClass TdxReportCard::GetBordersPainterClass() const {
  return TdxPSCellBordersPainterClass::Of<TdxCardBorderPainter>();
}

// Cuts the shadow strip off the two sides it lies on. For a rectangle of 0, 0, 100, 60 with a
// bottom right shadow of depth 4 the result is 0, 0, 96, 56.
TRect TdxReportCard::GetInnerBounds(HDC, const TRect& R) const {
  TRect r = R;
  if (IsLeftShadow(FShadowPosition)) r.Left += FShadowDepth;
  else r.Right -= FShadowDepth;
  if (IsTopShadow(FShadowPosition)) r.Top += FShadowDepth;
  else r.Bottom -= FShadowDepth;
  return r;
}

void TdxReportCard::AddVerticalPageBreaks(TdxGridReportLink* ALink) {
  for (int i = 0; i < GetRowCount(); ++i) ALink->AddRowPageBreaks(GetRow(i));
}

// The card needs its record as creator, its shadow and its content width before this call: the row
// width comes from the content width, and CreateContent reads the record through GridCard. Rows
// start with zero height and get their real one from CalculateRowHeights.
void TdxReportCard::CreateRows(TdxGridCardViewBuilder* ABuilder) {
  TdxGridCardViewAdapter* adapter = ABuilder->GetCardAdapter();
  const int count = adapter->GetCardViewRowCount();
  for (int i = 0; i < count; ++i) {
    auto* row = new TdxReportCardRow(this, adapter->GetCardViewRow(i));
    row->SetBoundsRect(TRect(0, 0, GetContentWidth(), 0));
    row->CreateContent(ABuilder);
  }
  PlaceRows();
}

int TdxReportCard::MeasureCaptionWidth(HDC DC) {
  int width = 0;
  for (int i = 0; i < GetRowCount(); ++i)
    width = std::max(width, GetRow(i)->MeasureCaptionWidth(DC));
  return width;
}

int TdxReportCard::MeasureDataWidth(HDC DC) {
  int width = 0;
  for (int i = 0; i < GetRowCount(); ++i) width = std::max(width, GetRow(i)->MeasureDataWidth(DC));
  return width;
}

// Makes the card's height follow the sum of its row heights. SetRowHeight does not touch the
// card's own height, so this has to run after the last row height is set.
void TdxReportCard::AdjustHeight() {
  int height = 0;
  for (int i = 0; i < GetRowCount(); ++i) height += GetRowHeight(i);
  SetContentHeight(height);
}

// Stacks the rows without gaps from the content's corner, going by their current heights.
void TdxReportCard::PlaceRows() {
  int y = GetContentTop();
  for (int i = 0; i < GetRowCount(); ++i) {
    TdxReportCardRow* row = GetRow(i);
    row->SetLeft(GetContentLeft());
    row->SetTop(y);
    y += row->Height();
  }
}

void TdxReportCard::CalculateRowHeights(HDC DC, bool ASingleLine) {
  for (int i = 0; i < GetRowCount(); ++i)
    SetRowHeight(i, GetRow(i)->MeasureHeight(DC, ASingleLine));
}

// Narrows or widens the card to its widest value plus the caption width. SetCaptionWidth must have
// run first, as the sum uses the stored caption width.
void TdxReportCard::FitWidth(HDC DC) { SetContentWidth(MeasureDataWidth(DC) + FCaptionWidth); }

TdxReportCardRow* TdxReportCard::GetRow(int AIndex) const {
  // The cast is unchecked and relies on a card holding nothing but card rows as child cells.
  return static_cast<TdxReportCardRow*>(GetCell(AIndex));
}

int TdxReportCard::GetRowHeight(int AIndex) const { return GetRow(AIndex)->Height(); }

void TdxReportCard::SetRowHeight(int AIndex, int AHeight) {
  TdxReportCardRow* row = GetRow(AIndex);
  const int delta = AHeight - row->Height();
  if (delta == 0) return;
  row->SetHeight(AHeight);
  // The rows below move by the difference, so the stack stays without gaps. With three rows of 16
  // at tops 0, 16 and 32, a height of 20 for the first moves the others to 20 and 36.
  for (int i = AIndex + 1; i < GetRowCount(); ++i) GetRow(i)->SetTop(GetRow(i)->Top() + delta);
}

int TdxReportCard::GetContentLeft() const {
  return IsLeftShadow(FShadowPosition) ? FShadowDepth : 0;
}
int TdxReportCard::GetContentTop() const { return IsTopShadow(FShadowPosition) ? FShadowDepth : 0; }

// Takes the width without the shadow. The inherited SetWidth gets the outer width, while the rows
// get the content width and so do not run into the shadow strip.
void TdxReportCard::SetContentWidth(int Value) {
  Value = std::max(0, Value);
  TdxReportCell::SetWidth(Value + FShadowDepth);
  for (int i = 0; i < GetRowCount(); ++i) GetRow(i)->SetWidth(Value);
}

// Changes the card alone; the rows keep their heights and places.
void TdxReportCard::SetContentHeight(int Value) {
  TdxReportCell::SetHeight(std::max(0, Value) + FShadowDepth);
}

// The width is also stored in the card, since FitWidth and the stream data use it.
void TdxReportCard::SetCaptionWidth(int Value) {
  FCaptionWidth = std::max(0, Value);
  for (int i = 0; i < GetRowCount(); ++i) GetRow(i)->SetCaptionWidth(FCaptionWidth);
}

void TdxReportCard::GetShadowRects(TRect& AHorz, TRect& AVert) const {
  AHorz = AVert = TRect();
  if (!HasShadow()) return;
  const int w = Width(), h = Height(), d = FShadowDepth;
  const bool left = IsLeftShadow(FShadowPosition), top = IsTopShadow(FShadowPosition);
  // The strip along the top or bottom is moved one depth towards the shadow's side, so the shadow
  // looks offset from the card. For 100 by 60, depth 4, bottom right, the horizontal strip is 4,
  // 56, 100, 60.
  AHorz = left ? TRect(0, 0, w - d, d) : TRect(d, 0, w, d);
  if (!top) AHorz = TRect(AHorz.Left, h - d, AHorz.Right, h);
  // The upright strip stops one depth short of both ends, so it does not overlap the horizontal
  // one. In the same example it is 96, 4, 100, 56.
  AVert = left ? TRect(0, d, d, h - d) : TRect(w - d, d, w, h - d);
}

// ---------------------------------------------------------------------------------------------
TdxReportCardRow::TdxReportCardRow(TdxReportCard* ACard, TcxGridCardViewRow* ARow)
    : TdxReportCell(ACard), FGridRow(ARow) {
  // The row cell draws neither lines nor background. The lines belong to the caption and value
  // items, whose sides CardRowSides works out.
  SetCellSides(0);
  SetTransparent(true);
  SetCreator(TdxReportItemCreator::OfObject(ARow));
}

// Takes a parent cell alone and sets neither the grid row nor a creator. Methods that go through
// the grid row, such as GetProperties and CreateContent, are meant for rows made by the other
// constructor.
TdxReportCardRow::TdxReportCardRow(TdxReportCell* AParent) : TdxReportCell(AParent) {
  SetCellSides(0);
  SetTransparent(true);
}

void TdxReportCardRow::ReadData(TdxReportStreamReader& Reader) {
  // GetCard casts the parent without a check, so a row placed elsewhere in the stream is refused
  // before its data is read.
  if (!dynamic_cast<TdxReportCard*>(Parent())) Reader.Fail("a card row is outside a card");
  TdxReportCell::ReadData(Reader);
}

TdxReportCard* TdxReportCardRow::GetCard() const { return static_cast<TdxReportCard*>(Parent()); }

TcxCustomEditProperties* TdxReportCardRow::GetProperties() const {
  return FGridRow->GetActualProperties();
}

// The caption is created before the value, and the order matters: GetCaptionItem takes the first
// item and GetDataItem the last. The width of 100 is provisional; the layout step later sets the
// common caption width. Both items are made with this row as parent, so the smart pointer gives
// them up.
void TdxReportCardRow::CreateContent(TdxGridCardViewBuilder* ABuilder) {
  TdxGridCardViewFormatter* formatter = ABuilder->GetCardFormatter();
  TcxCustomGridRecord* record = GetCard()->GridCard();
  const int height = Height();
  int left = 0;
  if (FGridRow->Options()->ShowCaption()) {
    auto* caption =
        static_cast<TdxReportCellString*>(formatter->RowCaptionClass().Create(this).release());
    caption->SetBoundsRect(TRect(0, 0, 100, height));
    caption->SetCreator(TdxReportItemCreator::OfClass(TdxGridCardRowCaption::StaticClass()));
    formatter->InitializeRowCaption(caption, record, FGridRow);
    left = 100;
  }
  auto* value = static_cast<TAbstractdxReportCellData*>(
      formatter->GetCellDataClass(FGridRow, record).Create(this).release());
  // The right edge is kept at or beyond the left one. In a row 80 wide with a caption the value
  // gets 100 to 100, an empty rectangle rather than a negative width.
  value->SetBoundsRect(TRect(left, 0, std::max(left, Width()), height));
  formatter->FillCellData(value, FGridRow, record);
  // Passing the row's own size through the overridden setters fits the items to it again after
  // they have been filled.
  SetWidth(Width());
  SetHeight(height);
}

TdxReportCellString* TdxReportCardRow::GetCaptionItem() const {
  return HasCaption() ? static_cast<TdxReportCellString*>(GetDataItem(0)) : nullptr;
}

TAbstractdxReportCellData* TdxReportCardRow::GetDataItem() const {
  return GetDataItemCount() > 0 ? GetDataItem(GetDataItemCount() - 1) : nullptr;
}

// A row without a caption counts as 0 and so does not widen the common caption column.
int TdxReportCardRow::MeasureCaptionWidth(HDC DC) {
  TdxReportCellString* caption = GetCaptionItem();
  return caption ? caption->MeasureContentWidth(DC) + dxGridTextInsets : 0;
}

int TdxReportCardRow::MeasureDataWidth(HDC DC) {
  TAbstractdxReportCellData* value = GetDataItem();
  TdxPSDataMapClass map = TdxGridColumnTypeMaps::Instance()->GetMapClass(GetProperties());
  // Values of a kind whose data map cannot measure a width count as 0, so they have no influence
  // on an automatic card width.
  if (!value || (map && !map->CanMeasureWidth(GetProperties()))) return 0;
  return value->MeasureContentWidth(DC) + dxGridTextInsets;
}

// The taller of the caption and the value decides, so a wrapped caption can make the row higher
// than its value needs.
int TdxReportCardRow::MeasureHeight(HDC DC, bool ASingleLine) {
  int height = 0;
  for (int i = 0; i < GetDataItemCount(); ++i) {
    TAbstractdxReportCellData* item = GetDataItem(i);
    height = std::max(height, ASingleLine ? OneLineHeight(DC, item) : ContentHeight(DC, item));
  }
  return height;
}

void TdxReportCardRow::SetCaptionWidth(int Value) {
  TAbstractdxReportCellData* value = GetDataItem();
  TdxReportCellString* caption = GetCaptionItem();
  if (caption) {
    caption->SetWidth(Value);
    // A caption that reaches the row's end leaves no width for the value, so the caption takes the
    // right side line itself.
    if (Value >= Width()) caption->SetCellSides(caption->CellSides() | dxSideRight);
  }
  if (value) {
    // The value starts where the caption ends, but no further than the row's edge. In a row 200
    // wide, a caption of 80 gives a value from 80 to 200, and one of 250 gives an empty value at
    // 200. Without a caption the value starts at 0.
    const int left = caption ? std::min(Value, Width()) : 0;
    value->SetBoundsRect(
        TRect(left, value->Top(), std::max(left, Width()), value->BoundsRect().Bottom));
  }
}

// A width change goes to the value alone; the caption keeps the width that SetCaptionWidth gave
// it.
void TdxReportCardRow::SetWidth(int Value) {
  TdxReportCell::SetWidth(Value);
  if (TAbstractdxReportCellData* value = GetDataItem())
    value->SetWidth(std::max(0, Value - value->Left()));
}

// Caption and value both take the full row height, so their side lines and backgrounds end level
// even when one has less text.
void TdxReportCardRow::SetHeight(int Value) {
  TdxReportCell::SetHeight(Value);
  for (int i = 0; i < GetDataItemCount(); ++i) GetDataItem(i)->SetHeight(Value);
}

// ---------------------------------------------------------------------------------------------
void TdxCardBorderPainter::Paint(HDC DC) {
  auto* card = dynamic_cast<TdxReportCard*>(GetItem());
  if (card && card->HasShadow() && GetRenderer()) DrawShadow(DC);
}

void TdxCardBorderPainter::DrawShadow(HDC DC) {
  auto* card = static_cast<TdxReportCard*>(GetItem());
  TRect horz, vert;
  card->GetShadowRects(horz, vert);
  for (const TRect& r : {horz, vert})
    GetRenderer()->FillRectByPattern(DC, r, TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>(),
                                     card->ShadowColor(), card->ShadowColor());
}

// ---------------------------------------------------------------------------------------------
TdxGridCardViewFormatter::TdxGridCardViewFormatter(TdxGridReportLink* ALink,
                                                   TdxGridCardViewAdapter* AAdapter)
    : TdxGridCustomTableViewFormatter(ALink, AAdapter) {}

TdxGridCardViewAdapter* TdxGridCardViewFormatter::GetCardAdapter() const {
  return static_cast<TdxGridCardViewAdapter*>(GetAdapter());
}

// Offers the right edge of each card as a place to break columns between pages. The edges are
// absolute, so the cards must already sit in their report rows.
void TdxGridCardViewFormatter::AddHorizontalPageBreaks() {
  if (!FBuilder) return;
  for (int i = 0; i < FBuilder->GetCardCount(); ++i)
    GetReportLink()->AddColumnPageBreak(FBuilder->GetCard(i)->GetAbsoluteRect().Right);
}

void TdxGridCardViewFormatter::AddVerticalPageBreaks() {
  // Breaks are added at the rows inside the cards when card row breaks are in use; otherwise the
  // inherited breaks apply.
  if (UseCardRowBreaks() && FBuilder) {
    for (int i = 0; i < FBuilder->GetCardCount(); ++i)
      FBuilder->GetCard(i)->AddVerticalPageBreaks(GetReportLink());
    return;
  }
  TdxGridCustomTableViewFormatter::AddVerticalPageBreaks();
}

int TdxGridCardViewFormatter::GetViewWidth() {
  const int frames = HasDetailsFrame() ? 2 * GetDetailsFrameWidth() : 0;
  TdxCustomGridViewBuilder* master = FBuilder ? FBuilder->MasterViewBuilder() : nullptr;
  // A detail view has what its master leaves: a master width of 700 with indents of 20 and frames
  // of 2 gives 678. The master's formatter works out its own width the same way, up through the
  // levels.
  if (master)
    return master->GetFormatter()->GetViewWidth() - master->GetAdapter()->GetIndentsWidth() -
           frames;
  // A root view takes the page width unless its widest card needs more: a page of 600 with a card
  // of 640 gives 642. MaxCardWidth is known only after CalculateCardsLayout.
  const int widest = FBuilder ? FBuilder->MaxCardWidth : 0;
  return std::max(GetPageContentWidth() - frames, widest + 2);
}

// Splits the card's outline and inner lines between the items. The outline option gives the top of
// the first row, the bottom of the last, the left of captions and the right of values; the row
// options give the lines in between. With the outline alone and three rows, the first caption gets
// top and left, the middle one left, and the last one left and bottom.
int TdxGridCardViewFormatter::CardRowSides(TcxGridCardViewRow* ARow, bool ACaption) const {
  TdxGridReportLinkOptionsCards* o = GetReportLink()->OptionsCards();
  TdxGridCardViewAdapter* adapter = GetCardAdapter();
  const bool b = o->Borders(), h = o->RowBordersHorz(), v = o->RowBordersVert();
  const bool first = adapter->IsFirstRow(ARow), last = adapter->IsLastRow(ARow);
  int sides = 0;
  if ((b && first) || (h && !first)) sides |= dxSideTop;
  if ((b && last) || (h && !last)) sides |= dxSideBottom;
  if (ACaption) {
    if (b) sides |= dxSideLeft;
    if (v) sides |= dxSideRight;
  } else {
    if (b) sides |= dxSideRight;
    const bool captioned = ARow->Options()->ShowCaption();
    // With a caption, the value's left side is the inner line between the two. Without one, the
    // value lies at the card's edge and its left side belongs to the outline.
    if ((b && !captioned) || (v && captioned)) sides |= dxSideLeft;
  }
  return sides;
}

void TdxGridCardViewFormatter::GetCellParams(TcxCustomGridRecord* ARecord,
                                             TcxCustomGridTableItem* AColumn,
                                             TdxGridItemParams& AParams) {
  TdxGridCustomTableViewFormatter::GetCellParams(ARecord, AColumn, AParams);
  // The inherited call fills in the sides as for a table cell, so the card's own sides have to
  // replace them afterwards.
  if (auto* row = dynamic_cast<TcxGridCardViewRow*>(AColumn))
    AParams.CellSides = CardRowSides(row, false);
}

// The order matters: the shadow and the content width come before CreateRows, which sizes the rows
// by them, and so does the creator, from which the rows get their record.
void TdxGridCardViewFormatter::InitializeCard(TdxReportCard* ACard, TcxCustomGridRecord* ARecord) {
  TdxGridReportLinkCardsShadow* shadow = GetReportLink()->OptionsCards()->Shadow();
  ACard->SetShadowColor(shadow->Color());
  ACard->SetShadowDepth(shadow->Depth());
  ACard->SetShadowPosition(shadow->Position());
  TdxGridItemParams params;
  GetCardParams(ARecord, params);
  ApplyParams(ACard, params);
  ACard->SetCreator(TdxReportItemCreator::OfObject(ARecord));
  ACard->SetContentWidth(GetCardAdapter()->GetCardWidth());
  if (FBuilder) ACard->CreateRows(FBuilder);
}

void TdxGridCardViewFormatter::InitializeCardsRow(TdxReportCell* ARow) {
  ARow->SetCellSides(0);
  ARow->SetTransparent(true);
}

void TdxGridCardViewFormatter::GetCardBorderParams(TcxCustomGridRecord* ARecord,
                                                   TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetCardAdapter()->GetCardBorderParams(ARecord, style);
  ResetParams(AParams, style);
}

TdxReportCardClass TdxGridCardViewFormatter::CardClass() const {
  return TdxReportCardClass::Of<TdxReportCard>();
}

void TdxGridCardViewFormatter::GetCardParams(TcxCustomGridRecord* ARecord,
                                             TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetCardAdapter()->GetCardParams(ARecord, style);
  ResetParams(AParams, style);
  // The card's background is left unfilled whatever the style says; the caption and value items
  // inside carry their own parameters.
  AParams.Transparent = true;
}

void TdxGridCardViewFormatter::InitializeRowCaption(TdxReportCellString* AItem,
                                                    TcxCustomGridRecord* ARecord,
                                                    TcxGridCardViewRow* ARow) {
  TdxGridCardViewAdapter* adapter = GetCardAdapter();
  TdxGridItemParams params;
  GetRowCaptionParams(ARecord, ARow, params);
  ApplyParams(AItem, params);
  const bool ellipsis = adapter->RowCaptionEndEllipsis();
  // An end ellipsis excludes wrapping. So does an automatic caption width, where the column is
  // measured to hold the captions on one line.
  const bool wrap = !ellipsis && !IsCaptionAutoWidth() && adapter->RowCaptionAutoHeight();
  AItem->SetEndEllipsis(ellipsis);
  AItem->SetMultiline(wrap);
  AItem->SetTextAlignX(dxGridTextAlignX(ARow->CaptionAlignmentHorz()));
  AItem->SetTextAlignY(wrap ? dxGridTextAlignY(ARow->CaptionAlignmentVert()) : taTop);
  // The colon is part of the text, so MeasureCaptionWidth allows for it.
  AItem->SetText(ARow->Caption() + ":");
}

TdxReportItemClass TdxGridCardViewFormatter::RowCaptionClass() const {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

void TdxGridCardViewFormatter::GetRowCaptionParams(TcxCustomGridRecord* ARecord,
                                                   TcxGridCardViewRow* ARow,
                                                   TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetCardAdapter()->GetRowCaptionParams(ARecord, ARow, style);
  ResetParams(AParams, style);
  AParams.CellSides = CardRowSides(ARow, true);
}

bool TdxGridCardViewFormatter::IsCardAutoWidth() const {
  return GetReportLink()->OptionsCards()->AutoWidth();
}
bool TdxGridCardViewFormatter::IsCaptionAutoWidth() const {
  // A caption width of 0 in the view's options means that the width is measured from the captions.
  return GetCardAdapter()->GetCaptionWidth() == 0;
}
int TdxGridCardViewFormatter::GetInterCardsSpaceHorz() const {
  return GetReportLink()->OptionsCards()->InterCardsSpaceHorz();
}
int TdxGridCardViewFormatter::GetInterCardsSpaceVert() const {
  return GetReportLink()->OptionsCards()->InterCardsSpaceVert();
}
bool TdxGridCardViewFormatter::KeepSameHeight() const {
  return GetReportLink()->OptionsCards()->KeepSameHeight();
}
bool TdxGridCardViewFormatter::KeepSameWidth() const {
  return GetReportLink()->OptionsCards()->KeepSameWidth();
}
bool TdxGridCardViewFormatter::IsRowAutoHeight() const {
  return GetCardAdapter()->IsRowAutoHeight();
}

// ---------------------------------------------------------------------------------------------
TdxGridCardViewFormatter* TdxGridCardViewCardsRowProducer::GetCardFormatter() const {
  return static_cast<TdxGridCardViewFormatter*>(GetFormatter());
}

TdxGridCardViewBuilder* TdxGridCardViewCardsRowProducer::GetCardBuilder() const {
  return static_cast<TdxGridCardViewBuilder*>(GetBuilder());
}

// The new card is a child of the given parent, here the report body, until AddCardsRows moves it.
// The creator is set before the formatter starts, so the rows made there can find their record.
TdxReportCard* TdxGridCardViewCardsRowProducer::CreateCard(TdxReportCell* AParent,
                                                           TcxCustomGridRecord* ARecord) {
  TdxGridCardViewFormatter* formatter = GetCardFormatter();
  TdxReportCard* card = formatter->CardClass().Create(AParent).release();
  card->SetCreator(TdxReportItemCreator::OfObject(ARecord));
  formatter->InitializeCard(card, ARecord);
  return card;
}

TdxReportCell* TdxGridCardViewCardsRowProducer::ProduceCardsRow(TdxGridAttributeHostInfo* AHostInfo,
                                                                int AHeight) {
  // Produce takes no height, so the field must be set before it is called.
  FHeight = AHeight;
  return Produce(AHostInfo);
}

void TdxGridCardViewCardsRowProducer::InitializeRow() {
  GetCardFormatter()->InitializeCardsRow(Row());
}

void TdxGridCardViewCardsRowProducer::PlaceCard(TdxReportCard* ACard, int AIndex) {
  TdxGridCardViewFormatter* formatter = GetCardFormatter();
  const int space = formatter->GetInterCardsSpaceHorz();
  ACard->SetParent(Row());
  // Cards stand in equal columns by the widest card, whatever their own width. With a width of 200
  // and a space of 10 the left edges are 5, 215 and 425. Row() must still be the row just
  // produced, so this is called after ProduceCardsRow. CalculateRowBreaks uses the same arithmetic
  // and has to change with it.
  ACard->SetLeft(AIndex * (GetCardBuilder()->MaxCardWidth + space) + space / 2);
  ACard->SetTop(formatter->GetInterCardsSpaceVert() / 2);
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridCardViewBuilder::GridViewClass() { return TcxGridCardView::StaticClass(); }

TdxGridCardViewBuilder::TdxGridCardViewBuilder(TdxGridViewBuilderParams* AParams)
    : TdxCustomGridViewBuilder(AParams) {
  // The check is made once here, and GetCardFormatter relies on it with a plain cast. Passing the
  // builder to the formatter is what lets InitializeCard create rows and GetViewWidth see the
  // widest card.
  auto* formatter = dynamic_cast<TdxGridCardViewFormatter*>(GetFormatter());
  if (!formatter) throw EInvalidCast("the card view builder needs the card view formatter");
  formatter->SetBuilder(this);
}

TdxGridCardViewFormatter* TdxGridCardViewBuilder::GetCardFormatter() const {
  return static_cast<TdxGridCardViewFormatter*>(GetFormatter());
}

TdxGridCardViewAdapter* TdxGridCardViewBuilder::GetCardAdapter() const {
  return static_cast<TdxGridCardViewAdapter*>(GetAdapter());
}

TdxGridCardViewCardsRowProducer* TdxGridCardViewBuilder::GetCardsRowProducer() {
  // CardsRowProducerClass can name a different class, so the cached producer is checked before
  // use.
  auto* producer = dynamic_cast<TdxGridCardViewCardsRowProducer*>(
      Producers()->GetProducer(CardsRowProducerClass()));
  if (!producer) throw EInvalidCast("Invalid class typecast");
  return producer;
}

TdxGridViewRowProducerClass TdxGridCardViewBuilder::CardsRowProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridCardViewCardsRowProducer>();
}

void TdxGridCardViewBuilder::Build() {
  const bool framed = GetAdapter()->HasDetailsFrame();
  if (framed) AddDetailsTopSeparator();
  if (Link()->OptionsView()->Caption()) AddCaption();
  // The three calls cannot be reordered: the layout measures the created cards, and the rows are
  // broken by the widths and heights it settles.
  CreateCards();
  CalculateCardsLayout();
  AddCardsRows();
  if (Link()->OptionsView()->FilterBar()) AddFilterBar();
  if (framed) AddDetailsBottomSeparator();
}

void TdxGridCardViewBuilder::CreateCards() {
  // The list holds plain pointers; the cards themselves hang in the cell tree, so clearing it
  // deletes none.
  FCards.clear();
  TdxGridCardViewFormatter* formatter = GetCardFormatter();
  TdxGridCardViewCardsRowProducer* producer = GetCardsRowProducer();
  TdxReportCell* body = DetailsHost()->Parent;
  const int count = formatter->GetRowCount();
  FCards.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    FCards.push_back(producer->CreateCard(body, formatter->GetRow(i)));
}

// Works from widths to heights: the caption width, then the card widths, then the row heights,
// since wrapped text needs its final width to be measured. Card heights and row places come last
// because they follow from the row heights.
void TdxGridCardViewBuilder::CalculateCardsLayout() {
  TdxGridCardViewFormatter* formatter = GetCardFormatter();
  TdxGridCardViewAdapter* adapter = GetCardAdapter();
  HDC dc = formatter->GetScreenDC();
  MaxCardWidth = 0;
  // One caption width for every card: the widest caption or the view's, within the card.
  int captionWidth = adapter->GetCaptionWidth();
  if (formatter->IsCaptionAutoWidth()) {
    captionWidth = 0;
    for (TdxReportCard* card : FCards)
      captionWidth = std::max(captionWidth, card->MeasureCaptionWidth(dc));
  }
  // A card width of 200 with captions of 250 gives a caption width of 200, which leaves the values
  // empty.
  if (adapter->GetCardWidth() < captionWidth && !formatter->IsCardAutoWidth())
    captionWidth = adapter->GetCardWidth();
  for (TdxReportCard* card : FCards) card->SetCaptionWidth(captionWidth);

  auto widest = [this] {
    int width = 0;
    for (TdxReportCard* card : FCards) width = std::max(width, card->Width());
    return width;
  };
  if (formatter->IsCardAutoWidth()) {
    for (TdxReportCard* card : FCards) card->FitWidth(dc);
    MaxCardWidth = widest();
    // The widest card's outer width, each card's own shadow taken off for its content.
    if (formatter->KeepSameWidth())
      for (TdxReportCard* card : FCards) card->SetContentWidth(MaxCardWidth - card->ShadowDepth());
  }
  // Taken again because the cards may have been resized, and because a fixed card width skips the
  // branch above. It is an outer width, shadow included.
  MaxCardWidth = widest();

  const bool singleLine = !formatter->IsRowAutoHeight();
  for (TdxReportCard* card : FCards) card->CalculateRowHeights(dc, singleLine);
  if (formatter->KeepSameHeight() && !FCards.empty()) {
    // Heights are evened out row by row, so the same field stands at the same level in
    // neighbouring cards: heights of 16 and 48 both become 48. The smallest row count keeps the
    // index valid for each card.
    int rows = FCards.front()->GetRowCount();
    for (TdxReportCard* card : FCards) rows = std::min(rows, card->GetRowCount());
    for (int r = 0; r < rows; ++r) {
      int height = 0;
      for (TdxReportCard* card : FCards) height = std::max(height, card->GetRowHeight(r));
      for (TdxReportCard* card : FCards) card->SetRowHeight(r, height);
    }
  }
  for (TdxReportCard* card : FCards) {
    card->AdjustHeight();
    card->PlaceRows();
  }
}

// Returns the index of the first card of each row, closed by the card count. Five cards of 200
// with a space of 10 in an area of 650 end at 205, 415 and 625, so three fit and the result is 0,
// 3, 5. No cards give an empty list.
std::vector<int> TdxGridCardViewBuilder::CalculateRowBreaks(int ACount, int APitch, int ASpace,
                                                            int AAreaWidth) {
  std::vector<int> breaks;
  if (ACount <= 0) return breaks;
  breaks.push_back(0);
  int first = 0;
  while (first < ACount) {
    // A row takes at least one card even if it is wider than the area; this also guarantees that
    // the loop moves on.
    int next = first + 1;
    // The card at position P of the row ends at P * (pitch + space) + space / 2 + pitch.
    while (next < ACount && (next - first) * (APitch + ASpace) + ASpace / 2 + APitch <= AAreaWidth)
      ++next;
    breaks.push_back(next);
    first = next;
  }
  return breaks;
}

void TdxGridCardViewBuilder::AddCardsRows() {
  TdxGridCardViewFormatter* formatter = GetCardFormatter();
  TdxGridCardViewCardsRowProducer* producer = GetCardsRowProducer();
  const std::vector<int> breaks =
      CalculateRowBreaks(GetCardCount(), MaxCardWidth, formatter->GetInterCardsSpaceHorz(),
                         formatter->GetCardsAreaWidth());
  const bool root = MasterViewBuilder() == nullptr;
  // The cards leave the report body from its end, the last first, and wait in a holder that
  // gives them up from its end in turn: each move finds its card at once, however many cards
  // and rows the body holds.
  TdxReportCell holder(nullptr);
  // The breaks run from 0 to the card count, so the loop below takes each card out again and the
  // holder is empty when it goes out of scope.
  for (auto card = FCards.rbegin(); card != FCards.rend(); ++card) (*card)->SetParent(&holder);
  for (size_t b = 1; b < breaks.size(); ++b) {
    const int first = breaks[b - 1], end = breaks[b];
    // With equal heights the first card stands for the row; otherwise the tallest card in it
    // decides.
    int height = FCards[size_t(first)]->Height();
    if (!formatter->KeepSameHeight())
      for (int i = first; i < end; ++i) height = std::max(height, FCards[size_t(i)]->Height());
    // The vertical space is added once per row and PlaceCard puts half of it above the card: a
    // height of 120 with a space of 10 gives a row of 130 with the cards at 5.
    AddReportRow(
        producer->ProduceCardsRow(DetailsHost(), height + formatter->GetInterCardsSpaceVert()));
    for (int i = first; i < end; ++i) producer->PlaceCard(FCards[size_t(i)], i - first);
    // Only the root view reports progress, as a detail view's percentage would refer to its own
    // cards and not to the whole report. After three of five cards this is 60.
    if (root) Progress(end * 100.0 / GetCardCount());
  }
}

// The dataset variant differs from its base in this file just by the view class it is registered
// for; the grid mode handling sits in its adapter.
TClass TdxGridDBCardViewBuilder::GridViewClass() { return TcxGridDBCardView::StaticClass(); }

// ---------------------------------------------------------------------------------------------
void dxGridLinkRegisterCardView() {
  // Adapters and builders are registered separately for the plain and the dataset card view, while
  // the formatter and the helper are registered once, for the plain card view class.
  TdxGridViewAdaptersFactory* adapters = TdxGridViewAdaptersFactory::Instance();
  adapters->Register(TdxGridViewAdapterClass::Of<TdxGridCardViewAdapter>());
  adapters->Register(TdxGridViewAdapterClass::Of<TdxGridDBCardViewAdapter>());
  TdxGridViewBuildersFactory* builders = TdxGridViewBuildersFactory::Instance();
  builders->Register(TdxGridViewBuilderClass::Of<TdxGridCardViewBuilder>());
  builders->Register(TdxGridViewBuilderClass::Of<TdxGridDBCardViewBuilder>());
  TdxGridViewFormattersFactory::Instance()->Register(
      TcxGridCardView::StaticClass(), TdxGridViewFormatterClass::Of<TdxGridCardViewFormatter>());
  TdxViewHelpersFactory::Instance()->RegisterHelper(
      TdxGridViewHelperClass::Of<TdxGridCardViewHelper>());
  // The view's report items, for reports read back from their stream form.
  RegisterClasses({TdxReportCard::StaticClass(), TdxReportCardRow::StaticClass()});
}
