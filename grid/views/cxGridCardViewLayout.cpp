/*
 * Lays out the cards of a card view and answers which cell or separator lies under a point. A
 * layout starts with BeginFlow, which resets the shared caches and measures the common card
 * height; the flow of the chosen direction then fetches cards one by one, places them in columns
 * and stops at the end of the client area, and EndFlow frees the cards not taken again. Each card
 * stacks its rows, and a row splits its width between a caption and a data cell. The separators
 * are calculated afterwards from the bounds of the placed cards. Row heights, caption width and
 * style parameters are shared between cards where they cannot differ by record.
 */
#include "grid/views/cxGridCardViewLayout.h"

#include <algorithm>
#include <typeinfo>

#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridCardViewController.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS_FACTORY(TcxGridCardRowCaptionHitTest, TcxGridRecordCellHitTest)
IMPLEMENT_CLASS(TcxGridCardRowCaptionViewInfo, TcxGridTableCellViewInfo)
IMPLEMENT_CLASS(TcxGridCardRowDataViewInfo, TcxGridTableDataCellViewInfo)
IMPLEMENT_CLASS(TcxGridCardRowViewInfo, TObject)
IMPLEMENT_CLASS(TcxGridCardDataRowViewInfo, TcxGridCardRowViewInfo)
IMPLEMENT_CLASS(TcxGridCardCaptionRowViewInfo, TcxGridCardRowViewInfo)
IMPLEMENT_CLASS(TcxGridCardViewInfo, TcxCustomGridRecordViewInfo)
IMPLEMENT_CLASS(TcxGridCardViewColumn, TObject)
IMPLEMENT_CLASS(TcxGridCardViewColumns, TObject)
IMPLEMENT_CLASS(TcxGridCardsViewInfo, TcxCustomGridRecordsViewInfo)
IMPLEMENT_CLASS(TcxGridCardsHorizontalViewInfo, TcxGridCardsViewInfo)
IMPLEMENT_CLASS(TcxGridCardsVerticalViewInfo, TcxGridCardsViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewSeparatorHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxGridCardViewSeparatorsViewInfo, TObject)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewSeparatorsHorizontalViewInfo,
                        TcxGridCardViewSeparatorsViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewSeparatorsVerticalViewInfo,
                        TcxGridCardViewSeparatorsViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewViewInfo, TcxCustomGridTableViewInfo)

namespace {
// Whole units of AStep that cover ALength, for positive steps.
int CeilDiv(int ALength, int AStep) { return (ALength + AStep - 1) / AStep; }

// How many items of ASize, AGap apart, lie whole in ALength; the first always counts.
int FitCount(int ALength, int ASize, int AGap) {
  // A size not yet known, or larger than the space, still counts as one item, so callers never
  // multiply by zero.
  if (ASize <= 0 || ALength < ASize) return 1;
  // The first item needs no gap, the others need one each. For length 500, size 120 and gap 10
  // this is 380 / 130 + 1 = 3; a fourth item would need 510.
  return (ALength - ASize) / (ASize + AGap) + 1;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Caption cell

TcxGridCardRowCaptionViewInfo::TcxGridCardRowCaptionViewInfo(TcxGridCardRowViewInfo* ARow)
    : TcxGridTableCellViewInfo(ARow->CardViewInfo()), FRow(ARow) {}

TcxGridCardViewInfo* TcxGridCardRowCaptionViewInfo::CardViewInfo() const {
  return FRow->CardViewInfo();
}

TcxGridCardViewRow* TcxGridCardRowCaptionViewInfo::CardViewRow() const { return FRow->Row(); }

// Zero for a hidden caption; the data cell subtracts this width and so takes over the whole row.
int TcxGridCardRowCaptionViewInfo::CalculateWidth() {
  return CardViewRow()->Options()->ShowCaption() ? CardViewInfo()->CaptionWidth() : 0;
}

int TcxGridCardRowCaptionViewInfo::CalculateHeight() {
  if (!MultiLine) return GetTextHeightWithMargins();
  // The text wraps in the caption column's width.
  const int width = CalculateWidth();
  // The lower limit of 1 keeps the rectangle valid when the caption is hidden and its width is 0.
  TRect r(0, 0, std::max(width - 4, 1), 0);
  // The canvas is shared, so the font must be set before measuring, or the height would follow
  // whatever font was used last.
  if (Params.Font) GetCanvas()->SetFont(Params.Font);
  GetCanvas()->CalculateTextRect(Text, r, GetTextFlags(false));
  return AddCellTextMargin(r.Height());
}

// A separator of '\0' means none, and the caption is shown as it is.
AnsiString TcxGridCardRowCaptionViewInfo::GetText() {
  AnsiString text = CardViewRow()->Caption();
  const char separator = CardViewRow()->GridView()->OptionsView()->CaptionSeparator();
  if (separator != '\0') text += separator;
  return text;
}

TAlignment TcxGridCardRowCaptionViewInfo::GetAlignmentHorz() {
  return CardViewRow()->CaptionAlignmentHorz();
}

TcxAlignmentVert TcxGridCardRowCaptionViewInfo::GetAlignmentVert() {
  return CardViewRow()->CaptionAlignmentVert();
}

bool TcxGridCardRowCaptionViewInfo::GetMultiLine() {
  return CardViewRow()->GridView()->OptionsView()->RowCaptionAutoHeight();
}

bool TcxGridCardRowCaptionViewInfo::GetShowEndEllipsis() {
  return CardViewRow()->GridView()->OptionsView()->RowCaptionEndEllipsis();
}

// The remembered selection state is dropped first because a reused card may meet another state.
// The parameters may come from the cache shared by the cards. The site's font fills in for a
// missing one, by the same rule as in CalculateCardHeight, so that the measured heights agree with
// the cells.
void TcxGridCardRowCaptionViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  ResetSelected();
  CardViewInfo()->CardsViewInfo()->GetCaptionParams(FRow, AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridCardRowCaptionViewInfo::GetBackgroundBitmap() {
  return FRow->HasCellBackground(this) ? FRow->GetCellBackgroundBitmap(this) : nullptr;
}

void TcxGridCardRowCaptionViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxGridTableCellViewInfo::InitHitTest(AHitTest);
  // A hit on the caption carries the row as its item, so code that handles the hit can tell which
  // row was meant.
  if (auto* h = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest)) h->Item = CardViewRow();
}

// Runs while the caption width is still being worked out, before the cell has been calculated, so
// the font and text have to be ensured here.
int TcxGridCardRowCaptionViewInfo::GetTextWidth() {
  EnsureParams();
  if (Params.Font) GetCanvas()->SetFont(Params.Font);
  return AddCellTextMargin(GetCanvas()->TextWidth(Text));
}

// ---------------------------------------------------------------------------------------------
// Data cell

TcxGridCardRowDataViewInfo::TcxGridCardRowDataViewInfo(TcxGridCardRowViewInfo* ARow)
    : TcxGridTableDataCellViewInfo(ARow->CardViewInfo(), ARow->Row()), FRow(ARow) {}

TcxGridCardViewInfo* TcxGridCardRowDataViewInfo::CardViewInfo() const {
  return FRow->CardViewInfo();
}

TcxGridCardViewRow* TcxGridCardRowDataViewInfo::CardViewRow() const { return FRow->Row(); }

// The rest of the content width: with 196 for the content and 70 for the caption, the data cell
// gets 126.
int TcxGridCardRowDataViewInfo::CalculateWidth() {
  return CardViewInfo()->CardsViewInfo()->CardContentWidth() -
         FRow->CaptionViewInfo()->CalculateWidth();
}

// A single-line cell takes the row's default height for the font. A multi-line cell is measured by
// wrapping its text, which needs the caption width to be known first.
int TcxGridCardRowDataViewInfo::CalculateHeight() {
  TcxGridCardsViewInfo* cards = CardViewInfo()->CardsViewInfo();
  if (!GetMultiLine())
    return cards->AdjustRowHeight(
        CardViewRow()->CalculateDefaultCellHeight(GetCanvas(), Params.Font));
  // The value wraps in the data cell's width, limited by CellTextMaxLineCount.
  TRect r(0, 0, std::max(CalculateWidth() - 4, 1), 0);
  if (Params.Font) GetCanvas()->SetFont(Params.Font);
  GetCanvas()->CalculateTextRect(Text, r, cxWordBreak | cxAlignLeft | cxAlignTop);
  int height = r.Height();
  const int maxLines = CardViewRow()->GridView()->OptionsView()->CellTextMaxLineCount();
  // The limit applies to the text alone, before the margins: five lines of 13 make 65, and a
  // maximum of 3 lines cuts that to 39. A maximum of 0 means no limit.
  if (maxLines > 0)
    height = std::min(height, maxLines * GridViewInfo()->GetFontHeight(Params.Font));
  // An empty or short value still gets the default cell height.
  return std::max(AddCellTextMargin(height),
                  CardViewRow()->CalculateDefaultCellHeight(GetCanvas(), Params.Font));
}

// An empty value in a row without a caption shows the caption in angle brackets, as in <Name>, so
// that the row can still be recognised. While FTextFormatted is set, the text already worked out
// is returned and not formatted again.
AnsiString TcxGridCardRowDataViewInfo::GetText() {
  if (FTextFormatted) return Text;
  AnsiString text = TcxGridTableDataCellViewInfo::GetText();
  if (text.empty() && !CardViewRow()->Options()->ShowCaption())
    text = "<" + CardViewRow()->Caption() + ">";
  return text;
}

void TcxGridCardRowDataViewInfo::AfterCalculateBounds(TRect& ABounds) {
  // A card's cells are calculated only after their parameters were forgotten (the card's
  // MainCalculate, a cell's Recalculate): Text is this calculation's.
  TRestoreOnExit<bool> formatted(FTextFormatted);
  // Holds just for the base call below; the restorer puts the old value back even if that call
  // throws, so that a later calculation formats the text afresh.
  FTextFormatted = true;
  TcxGridTableDataCellViewInfo::AfterCalculateBounds(ABounds);
}

bool TcxGridCardRowDataViewInfo::GetMultiLine() { return CardViewInfo()->IsCellMultiLine(); }

// A selected cell asks the view's styles directly, because the parameters kept per row in
// GetDataParams do not know about selection.
void TcxGridCardRowDataViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  ResetSelected();
  if (Selected())
    TableView()->Styles()->GetDataCellParams(GridRecord(), Item(), this, true, AParams);
  else CardViewInfo()->CardsViewInfo()->GetDataParams(FRow, AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TBitmap* TcxGridCardRowDataViewInfo::GetBackgroundBitmap() {
  return FRow->HasCellBackground(this) ? FRow->GetCellBackgroundBitmap(this) : nullptr;
}

// Caption rows never show the selection in their data cell.
bool TcxGridCardRowDataViewInfo::CanDrawSelected() { return CardViewRow()->Kind() == rkData; }

// ---------------------------------------------------------------------------------------------
// Rows

TcxGridCardRowViewInfo::TcxGridCardRowViewInfo(TcxGridCardViewInfo* ACardViewInfo, int AIndex)
    : FCard(ACardViewInfo), FIndex(AIndex), FKind(Row()->Kind()) {
  // FKind is initialised through Row(), which reads FCard and FIndex, so those two must be
  // declared before it in the class. The cells' constructors call back into this row as well,
  // which is why they are made last.
  FCaption = std::make_unique<TcxGridCardRowCaptionViewInfo>(this);
  FData = std::make_unique<TcxGridCardRowDataViewInfo>(this);
}

// Refuses when the row object or its kind has changed or a cell is still busy; the caller then
// makes a new row view info. The comparison uses the data cell's item, because Row() looks up the
// old index and may by now return a different row.
bool TcxGridCardRowViewInfo::PrepareForReuse(TcxGridCardViewRow* ARow, int AIndex) {
  if (FData->Item() != ARow || FKind != ARow->Kind() || !FCaption->IsAtRest()) return false;
  if (!FData->PrepareForReuse(ARow)) return false;
  FIndex = AIndex;
  // Zero means not measured; GetHeight fills it in on the next request.
  FHeight = 0;
  Bounds = TRect();
  FCaption->Calculated = false;
  FCaption->ResetSelected();
  FCaption->ResetParams();
  return true;
}

TcxGridCardRowViewInfo::~TcxGridCardRowViewInfo() = default;

// Looked up by visible index on every call and not stored, so FIndex must be brought up to date
// whenever the visible rows change.
TcxGridCardViewRow* TcxGridCardRowViewInfo::Row() const {
  return FCard->GridView()->GetVisibleRow(FIndex);
}

// Must run before the card is calculated again, otherwise the height and styles of the previous
// layout or record would be used.
void TcxGridCardRowViewInfo::BeforeRecalculation() {
  FHeight = 0;
  FCaption->ResetParams();
  FData->ResetParams();
}

void TcxGridCardRowViewInfo::Calculate(const TRect& ABounds) {
  // The cells' parameters were forgotten before the card's calculation (BeforeRecalculation);
  // the caption width may have computed them since.
  Bounds = ABounds;
  // For a row from 2 to 198 with a caption of 70, the caption covers 2 to 72 and the data cell 72
  // to 198.
  const int captionWidth = FCaption->CalculateWidth();
  FCaption->Calculate(ABounds.Left, ABounds.Top, captionWidth, ABounds.Height());
  FData->Calculate(ABounds.Left + captionWidth, ABounds.Top, ABounds.Width() - captionWidth,
                   ABounds.Height());
}

int TcxGridCardRowViewInfo::GetCaptionTextWidth() { return FCaption->GetTextWidth(); }

// Both measurements read the font and text from the parameters, so these are ensured first. The
// taller cell decides the height of the row.
int TcxGridCardRowViewInfo::CalculateHeight() {
  FCaption->EnsureParams();
  FData->EnsureParams();
  return std::max(FCaption->CalculateHeight(), FData->CalculateHeight());
}

int TcxGridCardRowViewInfo::GetHeight() {
  if (FHeight == 0) {
    // Cards of the common height take their rows' heights from it: nothing is measured again.
    TcxGridCardsViewInfo* cards = FCard->CardsViewInfo();
    // RowHeights is indexed by visible row and filled by CalculateCardHeight. A row beyond its
    // end, or a card of variable height, is measured on its own.
    if (!cards->IsCardHeightVariable() && FIndex < int(cards->RowHeights.size()))
      FHeight = cards->RowHeights[size_t(FIndex)];
    else FHeight = CalculateHeight();
  }
  return FHeight;
}

TcxGridCardRowPainterClass TcxGridCardRowViewInfo::GetPainterClass() {
  return TcxGridCardRowPainterClass::Of<TcxGridCardRowPainter>();
}

// A hidden caption has zero width and is not asked; the data cell then answers for the row.
TcxCustomGridHitTest* TcxGridCardRowViewInfo::GetHitTest(const TPoint& P) {
  if (FCaption->Bounds.Width() > 0)
    if (TcxCustomGridHitTest* h = FCaption->GetHitTest(P)) return h;
  return FData->GetHitTest(P);
}

// Shifts the finished layout without measuring anything again, so the row and both of its cells
// have to move by the same distance.
void TcxGridCardRowViewInfo::Offset(int DX, int DY) {
  OffsetRect(Bounds, DX, DY);
  FCaption->Offset(DX, DY);
  FData->OffsetCell(DX, DY);
}

TBitmap* TcxGridCardDataRowViewInfo::GetCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) {
  TcxGridCardViewBackgroundBitmaps* bitmaps = CardViewInfo()->GridView()->BackgroundBitmaps();
  return bitmaps->GetBitmap(ACell == CaptionViewInfo()
                                ? TcxGridCardViewBackgroundBitmaps::bbRowCaption
                                : TcxGridCardViewBackgroundBitmaps::bbContent);
}

void TcxGridCardDataRowViewInfo::GetCaptionParams(TcxViewStyleParams& AParams) {
  Row()->Styles()->GetCaptionParams(CardViewInfo()->GridRecord(), AParams);
}

void TcxGridCardDataRowViewInfo::GetDataParams(TcxViewStyleParams& AParams) {
  Row()->Styles()->GetContentParams(CardViewInfo()->GridRecord(), AParams);
}

TBitmap* TcxGridCardCaptionRowViewInfo::GetCellBackgroundBitmap(TcxGridTableCellViewInfo*) {
  return CardViewInfo()->GridView()->BackgroundBitmaps()->GetBitmap(
      TcxGridCardViewBackgroundBitmaps::bbCaptionRow);
}

// A selected cell does without the bitmap, which would hide the selection colour.
bool TcxGridCardCaptionRowViewInfo::HasCellBackground(TcxGridTableCellViewInfo* ACell) {
  return !ACell->Selected();
}

void TcxGridCardCaptionRowViewInfo::GetCaptionParams(TcxViewStyleParams& AParams) {
  CardViewInfo()->GridView()->Styles()->GetCaptionRowParams(CardViewInfo()->GridRecord(), Row(),
                                                            AParams);
}

// Both cells of a caption row look alike; CalculateCardHeight relies on the same rule when it
// copies the caption parameters to the data.
void TcxGridCardCaptionRowViewInfo::GetDataParams(TcxViewStyleParams& AParams) {
  GetCaptionParams(AParams);
}

// ---------------------------------------------------------------------------------------------
// Card

TcxGridCardViewInfo::TcxGridCardViewInfo(TcxGridCardsViewInfo* ACardsViewInfo,
                                         TcxCustomGridRecord* ARecord)
    : TcxCustomGridRecordViewInfo(ACardsViewInfo, ARecord) {
  TcxGridCardView* view = GridView();
  // The position in FRows equals the row's visible index. GetCellViewInfoByItem and GetCellBounds
  // look items up that way, and PrepareForReuse has to restore it.
  for (int i = 0; i < view->GetVisibleRowCount(); ++i)
    FRows.push_back(CreateRowViewInfo(view->GetVisibleRow(i), i));
}

TcxGridCardViewInfo::~TcxGridCardViewInfo() {
  // Raised before the rows go, since freeing them runs the cells' destructors while the card still
  // exists.
  FDestroying = true;
  FRows.clear();
}

// Readies a card of the previous layout for its record in the new one. False means that the card
// cannot be taken again and a new one has to be made.
bool TcxGridCardViewInfo::PrepareForReuse() {
  // Only the view's own card: a descendant's card may keep parts of its own.
  if (typeid(*this) != typeid(TcxGridCardViewInfo) || !IsAtRest()) return false;
  // A cell that is not at rest keeps the whole card from being reused.
  for (auto& row : FRows)
    if (!row->CaptionViewInfo()->IsAtRest() || !row->DataViewInfo()->IsAtRest()) return false;
  // The in-place editor stands over a cell of the focused card: that card is made anew.
  TcxCustomGridRecord* record = GridRecord();
  if (record->Focused())
    if (TcxCustomGridTableController* controller = TableView()->TableController())
      if (controller->EditingController()->IsEditing()) return false;
  // The rows follow the visible rows: a row of the previous layout is taken for the row it
  // showed while it agrees, the others are made anew and the rest freed. The same rows in the
  // same order (the usual case) are prepared where they lie.
  TcxGridCardView* view = GridView();
  const int count = view->GetVisibleRowCount();
  // Reuse in place needs the same number of rows and the same item at each position; a single
  // difference sends all rows through the search below.
  bool inPlace = int(FRows.size()) == count;
  for (int i = 0; inPlace && i < count; ++i)
    inPlace = FRows[size_t(i)]->DataViewInfo()->Item() == view->GetVisibleRow(i);
  if (inPlace) {
    for (int i = 0; i < count; ++i) {
      TcxGridCardViewRow* row = view->GetVisibleRow(i);
      // A row may still refuse, for example after its kind has changed; then it alone is replaced.
      if (!FRows[size_t(i)]->PrepareForReuse(row, i)) FRows[size_t(i)] = CreateRowViewInfo(row, i);
    }
  } else {
    std::vector<std::unique_ptr<TcxGridCardRowViewInfo>> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      TcxGridCardViewRow* row = view->GetVisibleRow(i);
      // Rows already moved out leave null pointers in FRows, hence the test of ARow before it is
      // used.
      auto it = std::find_if(FRows.begin(), FRows.end(), [row](const auto& ARow) {
        return ARow && ARow->DataViewInfo()->Item() == row;
      });
      if (it != FRows.end() && (*it)->PrepareForReuse(row, i)) rows.push_back(std::move(*it));
      else rows.push_back(CreateRowViewInfo(row, i));
    }
    // After the swap the old list holds the rows nobody took, and they are freed when it goes out
    // of scope.
    FRows.swap(rows);
  }
  // The card counts as unmeasured and unplaced again: -1 makes CaptionWidth measure anew, and
  // PlaceCard sets the column and position.
  FCaptionWidth = -1;
  ColumnIndex = -1;
  PositionInColumn = -1;
  Calculated = false;
  ExpandButtonBounds = TRect();
  ResetParams();
  return true;
}

std::unique_ptr<TcxGridCardRowViewInfo>
TcxGridCardViewInfo::CreateRowViewInfo(TcxGridCardViewRow* ARow, int AIndex) {
  if (ARow->Kind() == rkCaption)
    return std::make_unique<TcxGridCardCaptionRowViewInfo>(this, AIndex);
  return std::make_unique<TcxGridCardDataRowViewInfo>(this, AIndex);
}

TcxGridCardsViewInfo* TcxGridCardViewInfo::CardsViewInfo() const {
  return static_cast<TcxGridCardsViewInfo*>(RecordsViewInfo());
}

TcxGridCardView* TcxGridCardViewInfo::GridView() const {
  return static_cast<TcxGridCardView*>(TableView());
}

// Measured on the first request and then kept in the card until PrepareForReuse resets it.
int TcxGridCardViewInfo::CaptionWidth() {
  if (FCaptionWidth >= 0) return FCaptionWidth;
  // Measuring a caption calculates its parameters, which ask for this width: without the guard
  // each caption's parameters started the measuring of the rows after it again, nested.
  if (FMeasuringCaptions) return 0;
  TRestoreOnExit<bool> measuring(FMeasuringCaptions);
  FMeasuringCaptions = true;
  FCaptionWidth = CalculateCaptionWidth();
  return FCaptionWidth;
}

// A width option of 0 asks for automatic width: caption texts of 48, 63 and 55 give 63 + 2 = 65. A
// fixed width is taken as it is. Both are limited to the content width, so a content of 60 cuts
// the 65 to 60 and leaves the data cell nothing.
int TcxGridCardViewInfo::CalculateCaptionWidth() {
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  int width = GridView()->OptionsView()->CaptionWidth();
  if (width == 0) {
    // Every card has the same captions: measured once per calculation unless their fonts may
    // differ from card to card.
    const bool shared = !cards->CaptionStylesVaryByRecord();
    // The first card that measures its captions stores the width for the others; BeginFlow sets it
    // back to -1.
    if (shared && cards->CommonCaptionWidth >= 0) return cards->CommonCaptionWidth;
    for (auto& row : FRows)
      if (row->Row()->Options()->ShowCaption()) width = std::max(width, row->GetCaptionTextWidth());
    width = std::min(width + 2, cards->CardContentWidth());
    if (shared) cards->CommonCaptionWidth = width;
    return width;
  }
  return std::min(width, cards->CardContentWidth());
}

// An empty bitmap counts as none, and DrawCardBorder then draws the plain frame.
TBitmap* TcxGridCardViewInfo::GetBorderBackgroundBitmap() {
  TBitmap* bitmap =
      GridView()->BackgroundBitmaps()->GetBitmap(TcxGridCardViewBackgroundBitmaps::bbCardBorder);
  return bitmap && !bitmap->Empty() ? bitmap : nullptr;
}

TColor TcxGridCardViewInfo::GetBorderColor() {
  TcxViewStyleParams params;
  GridView()->Styles()->GetCardBorderParams(GridRecord(), params);
  return params.Color;
}

// The card's own parameters are those of its border; the painter takes the frame colour from them.
void TcxGridCardViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  GridView()->Styles()->GetCardBorderParams(GridRecord(), AParams);
}

int TcxGridCardViewInfo::GetWidth() { return CardsViewInfo()->CardWidth(); }

// Both borders plus all rows: a border of 1 and rows of 17, 17 and 30 make 66. With a common
// height the value measured in BeginFlow is returned and the rows are not visited.
int TcxGridCardViewInfo::CalculateHeight() {
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  if (!cards->IsCardHeightVariable() && cards->CardHeight >= 0) return cards->CardHeight;
  int height = cxSizeProduct(2, cards->CardBorderWidth());
  for (auto& row : FRows) height = cxSizeSum(height, row->GetHeight());
  return height;
}

TRect TcxGridCardViewInfo::GetCardContentBounds() {
  TRect r = Bounds;
  const int border = CardsViewInfo()->CardBorderWidth();
  InflateRect(r, -border, -border);
  return r;
}

bool TcxGridCardViewInfo::IsCellMultiLine() { return GridView()->OptionsView()->CellAutoHeight(); }

// The order matters. The rows forget their old values first, the base class then gives the card
// its bounds, and only after that can the content rectangle be derived from them.
void TcxGridCardViewInfo::MainCalculate(int ALeft, int ATop) {
  for (auto& row : FRows) row->BeforeRecalculation();
  TcxCustomGridRecordViewInfo::MainCalculate(ALeft, ATop);
  const TRect content = GetCardContentBounds();
  int top = content.Top;
  for (auto& row : FRows) {
    // Rows lie directly under one another: with the content starting at 11, heights of 17 and 20
    // give the rows 11 to 28 and 28 to 48.
    const int height = row->GetHeight();
    row->Calculate(TRect(content.Left, top, content.Right, top + height));
    top += height;
  }
}

void TcxGridCardViewInfo::OffsetRecord(int DX, int DY) {
  TcxCustomGridRecordViewInfo::OffsetRecord(DX, DY);
  for (auto& row : FRows) row->Offset(DX, DY);
}

TcxGridTableDataCellViewInfo*
TcxGridCardViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
  // An item without a visible row in this card has no cell, and the caller gets null.
  if (!AItem || AItem->VisibleIndex() < 0 || AItem->VisibleIndex() >= GetRowCount()) return nullptr;
  return FRows[size_t(AItem->VisibleIndex())]->DataViewInfo();
}

// No item means the whole card; an item that is not shown gives an empty rectangle.
TRect TcxGridCardViewInfo::GetCellBounds(TcxCustomGridTableItem* AItem) {
  if (!AItem) return Bounds;
  if (AItem->VisibleIndex() < 0 || AItem->VisibleIndex() >= GetRowCount()) return TRect();
  return FRows[size_t(AItem->VisibleIndex())]->Bounds;
}

// The rows are asked before the card. A point on the border hits no row and falls through to the
// record's own hit test.
TcxCustomGridHitTest* TcxGridCardViewInfo::GetRecordHitTest(const TPoint& P) {
  if (!PtInRect(Bounds, P)) return nullptr;
  for (auto& row : FRows)
    if (TcxCustomGridHitTest* h = row->GetHitTest(P)) return h;
  return TcxCustomGridRecordViewInfo::GetRecordHitTest(P);
}

// ---------------------------------------------------------------------------------------------
// Columns

void TcxGridCardViewColumn::SetCard(int APosition, TcxGridCardViewInfo* ACard) {
  // The list grows as needed, and skipped positions hold null, which is why the readers below test
  // each pointer. The column keeps plain pointers and does not own the cards.
  if (APosition >= GetCount()) FCards.resize(size_t(APosition) + 1, nullptr);
  FCards[size_t(APosition)] = ACard;
}

// One more than the index of the last visible card, not a count of visible cards: visible, hidden,
// visible gives 3.
int TcxGridCardViewColumn::VisibleCount() const {
  for (int i = GetCount() - 1; i >= 0; --i)
    if (FCards[size_t(i)] && FCards[size_t(i)]->GetVisible()) return i + 1;
  return 0;
}

TcxGridCardViewInfo* TcxGridCardViewColumn::LastVisibleCard() const {
  const int count = VisibleCount();
  return count > 0 ? FCards[size_t(count - 1)] : nullptr;
}

// The first card that reaches below Y. With cards at 10 to 90 and 100 to 180, a Y of 95 gives the
// second one. In a column that ends above Y the last card is taken, and an empty column gives
// null.
TcxGridCardViewInfo* TcxGridCardViewColumn::GetNearestCard(int Y) const {
  for (TcxGridCardViewInfo* card : FCards)
    if (card && card->Bounds.Bottom > Y) return card;
  return FCards.empty() ? nullptr : FCards.back();
}

// Asking for an index past the end creates the missing columns, so code that just wants to look
// must check GetCount first. The index must not be negative.
TcxGridCardViewColumn* TcxGridCardViewColumns::GetItem(int AIndex) {
  while (GetCount() <= AIndex)
    FItems.push_back(std::make_unique<TcxGridCardViewColumn>(this, GetCount()));
  return FItems[size_t(AIndex)].get();
}

// A column counts as visible by its top card. As in the column's own VisibleCount, the result is
// the last visible index plus one.
int TcxGridCardViewColumns::VisibleCount() const {
  for (int i = GetCount() - 1; i >= 0; --i) {
    TcxGridCardViewColumn* column = FItems[size_t(i)].get();
    if (column->GetCount() > 0 && column->GetCard(0) && column->GetCard(0)->GetVisible())
      return i + 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Cards

TcxGridCardsViewInfo::TcxGridCardsViewInfo(TcxGridCardViewViewInfo* AGridViewInfo)
    : TcxCustomGridRecordsViewInfo(AGridViewInfo) {}

TcxGridCardViewViewInfo* TcxGridCardsViewInfo::CardViewViewInfo() const {
  return static_cast<TcxGridCardViewViewInfo*>(GridViewInfo());
}

TcxGridCardView* TcxGridCardsViewInfo::GridView() const {
  return static_cast<TcxGridCardView*>(TcxCustomGridRecordsViewInfo::GridView());
}

int TcxGridCardsViewInfo::CardBorderWidth() const {
  return GridView()->OptionsView()->CardBorderWidth();
}

int TcxGridCardsViewInfo::CardWidth() const { return GridView()->OptionsView()->CardWidth(); }

// Measures one card for all from the styles without a record, and leaves the single heights in
// RowHeights for GetHeight. It works before any card exists, so CountRecordsFrom can call it too.
int TcxGridCardsViewInfo::CalculateCardHeight() {
  TcxGridCardView* view = GridView();
  TcxCanvas* canvas = GridViewInfo()->GetCanvas();
  TFont* siteFont = GridViewInfo()->Site() ? GridViewInfo()->Site()->Font() : nullptr;
  int height = cxSizeProduct(2, CardBorderWidth());
  // Cleared first, as the heights are appended in visible order and looked up by that index.
  RowHeights.clear();
  for (int i = 0; i < view->GetVisibleRowCount(); ++i) {
    TcxGridCardViewRow* row = view->GetVisibleRow(i);
    TcxViewStyleParams caption, data;
    if (row->Kind() == rkCaption) {
      view->Styles()->GetCaptionRowParams(nullptr, row, caption);
      data = caption;
    } else {
      row->Styles()->GetCaptionParams(nullptr, caption);
      row->Styles()->GetContentParams(nullptr, data);
    }
    TFont* captionFont = caption.Font ? caption.Font : siteFont;
    TFont* dataFont = data.Font ? data.Font : siteFont;
    const int captionHeight = AddCellTextMargin(GridViewInfo()->GetFontHeight(captionFont));
    const int dataHeight = AdjustRowHeight(row->CalculateDefaultCellHeight(canvas, dataFont));
    // The taller of caption and value decides: a caption of 17 and a value of 21 give a row of 21.
    RowHeights.push_back(std::max(captionHeight, dataHeight));
    height = cxSizeSum(height, RowHeights.back());
  }
  return height;
}

// Either option lets the height depend on a record's text, so the common height can no longer
// stand for all cards.
bool TcxGridCardsViewInfo::IsCardHeightVariable() {
  TcxGridCardViewOptionsView* options = GridView()->OptionsView();
  return options->CellAutoHeight() || options->RowCaptionAutoHeight();
}

TcxGridCardViewInfo* TcxGridCardsViewInfo::GetCardViewInfoByRecordIndex(int ARecordIndex) {
  return static_cast<TcxGridCardViewInfo*>(GetItemByRecordIndex(ARecordIndex));
}

// The space for the cards is the bounds less one indent on every side; both flows start in its top
// left corner.
TRect TcxGridCardsViewInfo::GetCardsArea() {
  TRect r = Bounds;
  InflateRect(r, -cxGridCardIndent, -cxGridCardIndent);
  return r;
}

// A position for which no card was made gets the left edge of the cards area instead.
int TcxGridCardsViewInfo::GetItemLeftBound(int APosition) {
  TcxCustomGridRecordViewInfo* item = APosition < Count() ? Items(APosition) : nullptr;
  return item ? item->Bounds.Left : GetCardsArea().Left;
}

int TcxGridCardsViewInfo::GetItemTopBound(int APosition) {
  TcxCustomGridRecordViewInfo* item = APosition < Count() ? Items(APosition) : nullptr;
  return item ? item->Bounds.Top : GetCardsArea().Top;
}

// While caption styles cannot differ by record, the first card that asks fills the entry for its
// row and the others copy it. The entries outlive the flow and are cleared by the next BeginFlow.
void TcxGridCardsViewInfo::GetCaptionParams(TcxGridCardRowViewInfo* ARow,
                                            TcxViewStyleParams& AParams) {
  if (CaptionStylesVaryByRecord()) {
    ARow->GetCaptionParams(AParams);
    return;
  }
  const size_t index = size_t(ARow->Index());
  if (index >= FCaptionParams.size()) {
    FCaptionParams.resize(index + 1);
    FCaptionParamsKnown.resize(index + 1, false);
  }
  if (!FCaptionParamsKnown[index]) {
    ARow->GetCaptionParams(FCaptionParams[index]);
    FCaptionParamsKnown[index] = true;
  }
  AParams = FCaptionParams[index];
}

// Keeps parameters per row just for the length of a flow; outside it they are asked for afresh
// each time. In FDataParamsKnown -1 means undecided, 0 that the row must be asked for each record
// and 1 that the kept copy is valid.
void TcxGridCardsViewInfo::GetDataParams(TcxGridCardRowViewInfo* ARow,
                                         TcxViewStyleParams& AParams) {
  const size_t index = size_t(ARow->Index());
  if (!FInFlow) {
    ARow->GetDataParams(AParams);
    return;
  }
  if (index >= FDataParams.size()) {
    FDataParams.resize(index + 1);
    FDataParamsKnown.resize(index + 1, -1);
  }
  if (FDataParamsKnown[index] < 0) {
    // The exact class is required because a descendant row may work out its parameters
    // differently. Caption rows are not kept either.
    const bool kept = typeid(*ARow) == typeid(TcxGridCardDataRowViewInfo) &&
                      !ARow->Row()->Styles()->ContentVariesByRecord();
    if (!kept) {
      FDataParamsKnown[index] = 0;
    } else {
      ARow->GetDataParams(FDataParams[index]);
      FDataParamsKnown[index] = 1;
    }
  }
  if (FDataParamsKnown[index] == 1) AParams = FDataParams[index];
  else ARow->GetDataParams(AParams);
}

bool TcxGridCardsViewInfo::CaptionStylesVaryByRecord() {
  if (FCaptionStylesVary >= 0) return FCaptionStylesVary == 1;
  // Stored as 1 in advance, so that the early returns below leave the right answer behind. Only
  // when no handler and no varying content turns up does it become 0.
  FCaptionStylesVary = 1;
  TcxGridCardView* view = GridView();
  TcxGridCardViewStyles* styles = view->Styles();
  if (styles->OnGetRowCaptionStyle() || styles->OnGetCaptionRowStyle()) return true;
  for (int i = 0; i < view->GetVisibleRowCount(); ++i) {
    TcxGridCardViewRow* row = view->GetVisibleRow(i);
    if (row->Styles()->OnGetCaptionStyle() || row->Styles()->OnGetCaptionRowStyle() ||
        row->Styles()->ContentVariesByRecord())
      return true;
  }
  FCaptionStylesVary = 0;
  return false;
}

// Resets what the previous flow left, and returns false if there is no first record to start from.
// The card height is measured even then, because other code reads it in an empty view too.
bool TcxGridCardsViewInfo::BeginFlow() {
  TcxCustomGridRecordsViewInfo::Calculate();
  CommonCaptionWidth = -1;
  FCaptionStylesVary = -1;
  FCaptionParams.clear();
  FCaptionParamsKnown.clear();
  FDataParams.clear();
  FDataParamsKnown.clear();
  FInFlow = true;
  // The cards of the previous layout are laid out again where their records come back (the
  // flow's Calculate frees those left over).
  KeepItemsForReuse();
  // The columns point to cards of the previous layout that may soon be freed, so they are emptied
  // before any card is fetched.
  FColumns.Clear();
  VisibleCount = 0;
  FullyVisibleCount = 0;
  // Must be known before the first card is fetched, because both the cards and their rows take
  // their heights from it.
  CardHeight = CalculateCardHeight();
  return GridViewInfo()->FirstRecordIndex() != -1;
}

// Called through a scope guard, so it also runs when BeginFlow returns false or the flow throws.
// From here on data parameters are no longer shared, and cards not taken again are dropped.
void TcxGridCardsViewInfo::EndFlow() {
  FInFlow = false;
  FDataParams.clear();
  FDataParamsKnown.clear();
  DropKeptItems();
}

void TcxGridCardsViewInfo::PlaceCard(TcxGridCardViewInfo* ACard, int AColumn, int APosition,
                                     int ALeft, int ATop) {
  // Only the normal layout from the top record places the cards.
  if (!GridViewInfo()->CalculateDown) return;
  // Without CalculateDown none of this happens: the flow still makes and counts the cards, but the
  // columns stay empty and the cards get no position.
  FColumns.GetItem(AColumn)->SetCard(APosition, ACard);
  ACard->ColumnIndex = AColumn;
  ACard->PositionInColumn = APosition;
  ACard->MainCalculate(ALeft, ATop);
}

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxGridCardsViewInfo::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  return std::make_unique<TcxGridCardViewInfo>(this, ARecord);
}

// Fills a column from top to bottom, then opens the next one to the right. With an area 300 high
// and cards of 100, the third card would end two indents below the area, so it starts the second
// column.
void TcxGridCardsHorizontalViewInfo::Calculate() {
  TScopeExit endFlow([this] { EndFlow(); });
  if (!BeginFlow()) return;
  const TRect area = GetCardsArea();
  const TRect client = Bounds;
  const int separator = GridView()->OptionsView()->SeparatorWidth();
  int left = area.Left, top = area.Top, column = 0, position = 0;
  // Cards of the common height: a card that would open a column past the client area is not
  // made (it would be freed at once, and made again by every layout).
  const bool commonHeight = !IsCardHeightVariable();
  for (int i = 0; i < MaxCount(); ++i) {
    // Forecasts the two tests further down, the end of the column and the end of the client area,
    // before the card is made. The three conditions must be changed together.
    if (commonHeight && i > 0 && top + CardHeight > area.Bottom &&
        left + Items(i - 1)->GetWidth() + separator + cxGridCardColumnGap >= client.Right)
      break;
    auto* card = static_cast<TcxGridCardViewInfo*>(GetItem(i));
    if (!card) break;
    const int height = card->GetHeight();
    // The first card is exempt, so even one that is taller than the area gets placed.
    if (i > 0 && top + height > area.Bottom) {
      ++column;
      position = 0;
      left += Items(i - 1)->GetWidth() + separator + cxGridCardColumnGap;
      if (left >= client.Right) {
        // With variable heights the card had to be made before its height was known; now it turns
        // out not to fit and is removed again.
        TruncateItems(i);
        break;
      }
      top = area.Top;
    }
    PlaceCard(card, column, position, left, top);
    // A card counts as whole if its right edge lies inside the client area. The first column
    // always counts, so the number cannot be 0 once a card is placed.
    if (left + card->GetWidth() <= client.Right || column == 0) ++FullyVisibleCount;
    ++VisibleCount;
    ++position;
    top += height + cxGridCardIndent;
  }
}

// Fills a row from left to right, then goes on below it. Full visibility is counted by whole rows,
// because scrolling moves by whole rows.
void TcxGridCardsVerticalViewInfo::Calculate() {
  TScopeExit endFlow([this] { EndFlow(); });
  if (!BeginFlow()) return;
  const TRect area = GetCardsArea();
  const TRect client = Bounds;
  const int separator = GridView()->OptionsView()->SeparatorWidth();
  int left = area.Left, top = area.Top, row = 0, position = 0, rowHeight = 0;
  int countedInRow = 0;
  bool counting = true;
  // Every card is CardWidth wide: a row of cards past the client area ends the flow before its
  // first card is made.
  const int width = CardWidth();
  for (int i = 0; i < MaxCount(); ++i) {
    // The first card is exempt, so a card wider than the area still gets a row.
    if (i > 0 && left + width > area.Right) {
      position = 0;
      ++row;
      left = area.Left;
      // The next row starts below the tallest card of this one, so cards of different heights do
      // not overlap.
      top += separator + rowHeight + cxGridCardColumnGap;
      if (top >= client.Bottom) break;
      rowHeight = 0;
      countedInRow = 0;
    }
    auto* card = static_cast<TcxGridCardViewInfo*>(GetItem(i));
    if (!card) break;
    const int height = card->GetHeight();
    // Position and row are swapped compared with the horizontal flow: the place across the row is
    // the column index, and the row is the position inside the column.
    PlaceCard(card, position, row, left, top);
    if (counting) {
      // A card that ends below the client area makes its whole row count as not fully visible.
      // With three cards in row 0 and one already counted in row 1, the count goes from 4 back to
      // 3 and stays there. Row 0 is exempt, so something is counted even in a very low view.
      if (top + height > client.Bottom && row > 0) {
        FullyVisibleCount -= countedInRow;
        counting = false;
      } else {
        ++FullyVisibleCount;
        ++countedInRow;
      }
    }
    ++position;
    rowHeight = std::max(rowHeight, height);
    left += width + cxGridCardIndent;
  }
  // Rows that are cut off do not count as visible here, although their cards are placed.
  VisibleCount = FullyVisibleCount;
}

// ---------------------------------------------------------------------------------------------
// Separators

TCursor TcxGridCardViewSeparatorHitTest::Cursor() const { return crSizeWE; }

// Ties the hit to the drag: the sizing object reads the Index of this hit test when it starts.
TcxDragAndDropObjectClass TcxGridCardViewSeparatorHitTest::DragAndDropObjectClass() const {
  return TcxDragAndDropObjectClass::Of<TcxGridCardSizingObject>();
}

TColor TcxGridCardViewSeparatorsViewInfo::Color() const {
  return FViewInfo->GridView()->OptionsView()->GetSeparatorColor();
}

int TcxGridCardViewSeparatorsViewInfo::Width() const {
  return FViewInfo->GridView()->OptionsView()->SeparatorWidth();
}

TcxGridCardsViewInfo* TcxGridCardViewSeparatorsViewInfo::Cards() const {
  return FViewInfo->GetCardsViewInfo();
}

// The storage never shrinks, so rectangles beyond FCount may be left over from an earlier layout;
// FCount sets the limit.
void TcxGridCardViewSeparatorsViewInfo::SetCount(int ACount) {
  if (ACount > int(FRects.size())) FRects.resize(size_t(ACount));
  FCount = ACount;
}

// Finds nothing while cards may not be resized or when the point is outside the client area. The
// rectangles tested here are the ones for grabbing, which differ from the painted ones.
TcxCustomGridHitTest* TcxGridCardViewSeparatorsViewInfo::GetHitTest(const TPoint& P) {
  if (!FViewInfo->GridView()->CanSizeCards() || !PtInRect(FViewInfo->ClientBounds, P))
    return nullptr;
  for (int i = 0; i < GetHitCount(); ++i) {
    TRect r;
    GetHitRect(i, r);
    if (!PtInRect(r, P)) continue;
    auto* hitTest = GetHitTestInstance<TcxGridCardViewSeparatorHitTest>(P);
    hitTest->GridView = FViewInfo->GridView();
    hitTest->Separators = this;
    // The index tells how many card columns lie before the separator; GetCardWidth divides the
    // mouse movement by index + 1.
    hitTest->Index = i;
    return hitTest;
  }
  return nullptr;
}

void TcxGridCardViewSeparatorsHorizontalViewInfo::GetHitRect(int AIndex, TRect& ARect) {
  ARect = GetRect(AIndex);
  // Three pixels more on either side make a thin line easier to grab: a separator 2 wide reacts
  // over 8.
  InflateRect(ARect, 3, 0);
}

void TcxGridCardViewSeparatorsHorizontalViewInfo::Calculate() {
  TcxGridCardViewColumns* columns = Cards()->Columns();
  const TRect client = ViewInfo()->ClientBounds;
  // The lines normally end one indent above the bottom of the client area, but reach further down
  // if a card does.
  int lowest = client.Bottom - cxGridCardIndent;
  for (int c = 0; c < columns->GetCount(); ++c)
    if (TcxGridCardViewInfo* last = columns->Items(c)->LastVisibleCard())
      lowest = std::max(lowest, last->Bounds.Bottom);
  SetCount(columns->GetCount());
  for (int c = 0; c < columns->GetCount(); ++c) {
    // The flow fills a column from position 0, so a column that exists has a first card, and it is
    // used without a null test.
    TcxGridCardViewInfo* first = columns->Items(c)->GetCard(0);
    TRect r;
    r.Left = first->Bounds.Right + cxGridCardIndent;
    r.Right = r.Left + Width();
    r.Top = client.Top + cxGridCardIndent;
    r.Bottom = lowest;
    SetRect(c, r);
  }
}

// The painted separators lie between the rows here, but the width is dragged at the gap to the
// right of a card column. These strips start at the card's edge and are one indent wide.
void TcxGridCardViewSeparatorsVerticalViewInfo::GetHitRect(int AIndex, TRect& ARect) {
  TcxGridCardViewInfo* first = Cards()->Columns()->Items(AIndex)->GetCard(0);
  ARect.Left = first->Bounds.Right;
  ARect.Right = ARect.Left + cxGridCardIndent;
  ARect.Top = first->Bounds.Top;
  ARect.Bottom = ViewInfo()->ClientBounds.Bottom - cxGridCardIndent;
}

// Counts columns, because the strips for grabbing stand beside columns while the painted lines are
// counted by rows.
int TcxGridCardViewSeparatorsVerticalViewInfo::GetHitCount() {
  return Cards()->Columns()->GetCount();
}

void TcxGridCardViewSeparatorsVerticalViewInfo::Calculate() {
  TcxGridCardViewColumns* columns = Cards()->Columns();
  if (columns->GetCount() == 0) {
    SetCount(0);
    return;
  }
  const TRect client = ViewInfo()->ClientBounds;
  TcxGridCardViewColumn* first = columns->Items(0);
  // The flow starts each row in the first column, so that column has a card in every row and its
  // length is the number of rows.
  SetCount(first->GetCount());
  for (int r = 0; r < first->GetCount(); ++r) {
    int bottom = 0;
    for (int c = 0; c < columns->GetCount(); ++c)
      if (r < columns->Items(c)->GetCount())
        if (TcxGridCardViewInfo* card = columns->Items(c)->GetCard(r))
          bottom = std::max(bottom, card->Bounds.Bottom);
    TRect rect;
    rect.Top = bottom + cxGridCardIndent;
    rect.Bottom = rect.Top + Width();
    rect.Left = client.Left + cxGridCardIndent;
    // A card wider than the client area stretches the line to its own right edge.
    rect.Right = std::max(client.Right - cxGridCardIndent, first->GetCard(0)->Bounds.Right);
    SetRect(r, rect);
  }
}

// ---------------------------------------------------------------------------------------------
// The view's layout

TcxGridCardViewViewInfo::TcxGridCardViewViewInfo(TcxCustomGridView* AGridView)
    : TcxCustomGridTableViewInfo(AGridView) {}

TcxGridCardViewViewInfo::~TcxGridCardViewViewInfo() { FSeparators.reset(); }

TcxGridCardView* TcxGridCardViewViewInfo::GridView() const {
  return static_cast<TcxGridCardView*>(TcxCustomGridTableViewInfo::GridView());
}

TcxGridCardViewController* TcxGridCardViewViewInfo::Controller() const {
  return GridView()->GetController();
}

// The separators' class and the controller's implementation follow the same LayoutDirection. All
// three must be remade together after a change, or keys and separators would not fit the layout.
std::unique_ptr<TcxCustomGridRecordsViewInfo> TcxGridCardViewViewInfo::CreateRecordsViewInfo() {
  if (GridView()->LayoutDirection() == ldVertical)
    return std::make_unique<TcxGridCardsVerticalViewInfo>(this);
  return std::make_unique<TcxGridCardsHorizontalViewInfo>(this);
}

TcxGridCardViewSeparatorsViewInfoClass TcxGridCardViewViewInfo::GetSeparatorsViewInfoClass() {
  if (GridView()->LayoutDirection() == ldVertical)
    return TcxGridCardViewSeparatorsViewInfoClass::Of<TcxGridCardViewSeparatorsVerticalViewInfo>();
  return TcxGridCardViewSeparatorsViewInfoClass::Of<TcxGridCardViewSeparatorsHorizontalViewInfo>();
}

void TcxGridCardViewViewInfo::CreateViewInfos() {
  TcxCustomGridTableViewInfo::CreateViewInfos();
  FSeparators = GetSeparatorsViewInfoClass().Create(this);
}

void TcxGridCardViewViewInfo::DestroyViewInfos(bool AIsRecreating) {
  // The separators refer to the cards, so they go before the base class frees the records' view
  // info, in the reverse order of CreateViewInfos.
  FSeparators.reset();
  TcxCustomGridTableViewInfo::DestroyViewInfos(AIsRecreating);
}

void TcxGridCardViewViewInfo::BeforeCalculate() {
  TcxCustomGridTableViewInfo::BeforeCalculate();
  // Trial calculations are left out here and in AfterCalculate, so a measuring pass is not
  // mistaken for a change of height.
  if (!IsInternalCalculation() && !FMeasuring) FPrevCardHeight = GetCardsViewInfo()->CardHeight;
}

void TcxGridCardViewViewInfo::AfterCalculate() {
  TcxCustomGridTableViewInfo::AfterCalculate();
  if (IsInternalCalculation() || FMeasuring) return;
  // The grid mode buffer size depends on the card height, so a new height calls for a new check.
  // This includes the first layout, when the height becomes known.
  if (GetCardsViewInfo()->CardHeight != FPrevCardHeight)
    if (TcxCustomGridTableController* c = GridView()->TableController())
      c->StartGridModeBufferCountCheck();
}

void TcxGridCardViewViewInfo::Calculate() {
  TcxCustomGridTableViewInfo::Calculate();
  // Needs the bounds of the placed cards, so it must follow the base calculation.
  FSeparators->Calculate();
}

TcxCustomGridHitTest* TcxGridCardViewViewInfo::GetHitTest(const TPoint& P) {
  // The separators are asked first, so their strips win over what lies beneath them. They are
  // missing between DestroyViewInfos and the next CreateViewInfos, hence the null test.
  if (FSeparators)
    if (TcxCustomGridHitTest* h = FSeparators->GetHitTest(P)) return h;
  return TcxCustomGridTableViewInfo::GetHitTest(P);
}

// Estimates from the common card size how many records a page starting at AFirst holds, without
// making a card. For cards of variable height the result is therefore an approximation.
int TcxGridCardViewViewInfo::CountRecordsFrom(int AFirst, bool ADown) {
  const int count = GridView()->TableViewData()->GetRecordCount();
  if (AFirst < 0 || AFirst >= count) return 0;
  TcxGridCardsViewInfo* cards = GetCardsViewInfo();
  if (cards->CardHeight < 0) cards->CardHeight = cards->CalculateCardHeight();
  const TRect client = ClientBounds;
  const int areaWidth = client.Width() - 2 * cxGridCardIndent;
  const int areaHeight = client.Height() - 2 * cxGridCardIndent;
  const int width = cards->CardWidth(), height = cards->CardHeight;
  const int separator = GridView()->OptionsView()->SeparatorWidth();
  // The cards shown whole: whole columns (horizontal) or whole rows (vertical), at least one.
  int fit;
  if (GridView()->LayoutDirection() == ldHorizontal)
    fit = FitCount(areaHeight, height, cxGridCardIndent) *
          FitCount(client.Width() - cxGridCardIndent, width, separator + cxGridCardColumnGap);
  else
    fit = FitCount(areaWidth, width, cxGridCardIndent) *
          FitCount(client.Height() - cxGridCardIndent, height, separator + cxGridCardColumnGap);
  // The fit is limited by the records left in that direction. With a fit of 6 and record 8 of 10,
  // going down leaves 2, while going up has 9 available and gives 6.
  return std::max(std::min(fit, ADown ? count - AFirst : AFirst + 1), 1);
}

// Lays the cards out on trial in a client area of the largest allowed size and reads the height
// off the result. It therefore overwrites the current layout, which is calculated again
// afterwards.
void TcxGridCardViewViewInfo::CalculateHeight(const TPoint& AMaxSize, int& AHeight,
                                              bool& AFullyVisible) {
  TcxGridCardsViewInfo* cards = GetCardsViewInfo();
  const TRect saved = ClientBounds;
  {
    TRestoreOnExit<bool> measuring(FMeasuring);
    FMeasuring = true;
    ClientBounds = TRect(30000, 0, 30000 + AMaxSize.X, AMaxSize.Y);
    // Puts the real client area back at the end of the block, even if the trial layout throws.
    TScopeExit restore([&] { ClientBounds = saved; });
    cards->MainCalculate();
    TcxGridCardViewColumns* columns = cards->Columns();
    if (columns->GetCount() == 0) {
      // With no cards placed, the height of one card plus the gap is used.
      AHeight = cards->CardHeight + cxGridCardColumnGap;
    } else {
      AHeight = 0;
      for (int c = 0; c < columns->GetCount(); ++c)
        if (TcxGridCardViewInfo* last = columns->Items(c)->LastVisibleCard())
          AHeight = std::max(AHeight, last->Bounds.Bottom + cxGridCardIndent);
    }
  }
  AFullyVisible = true;
  // The cards go back to the view's own client area.
  cards->MainCalculate();
  TcxCustomGridTableViewInfo::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

// Reads the columns of the present layout, so the cards must have been laid out before. The width
// ends one indent after the last column if all columns are visible; otherwise the full allowed
// width is taken.
void TcxGridCardViewViewInfo::CalculateWidth(const TPoint& AMaxSize, int& AWidth) {
  TcxGridCardViewColumns* columns = GetCardsViewInfo()->Columns();
  if (columns->GetCount() == 0) {
    AWidth = 0;
  } else {
    bool allVisible = true;
    for (int c = 0; c < columns->GetCount(); ++c) {
      TcxGridCardViewColumn* column = columns->Items(c);
      if (column->GetCount() == 0 || !column->GetCard(0)->GetVisible()) allVisible = false;
    }
    AWidth =
        allVisible ? columns->GetLast()->GetCard(0)->Bounds.Right + cxGridCardIndent : AMaxSize.X;
  }
  TcxCustomGridTableViewInfo::CalculateWidth(AMaxSize, AWidth);
}

// Enough cards to cover the whole screen, whatever the size of the view. With 210 by 110 per card
// including the indents, a screen of 1920 by 1080 needs 10 * 10 + 2 = 102 records.
int TcxGridCardViewViewInfo::GetGridModeBufferCount() {
  TcxGridCardsViewInfo* cards = GetCardsViewInfo();
  const int width = cards ? cards->CardWidth() : 0;
  const int height = cards ? cards->CardHeight : 0;
  // Before the cards have a size there is nothing to divide by. The check comes again when the
  // first layout gives the cards their height (AfterCalculate); restarting it from here would
  // re-arm the timer for ever in a view that is never laid out.
  if (width <= 0 || height <= 0) return 0;
  // Without a Screen object both products are 0 and the result is 2.
  const int screenWidth = Screen ? Screen->Width() : 0;
  const int screenHeight = Screen ? Screen->Height() : 0;
  return CeilDiv(screenWidth, width + cxGridCardIndent) *
             CeilDiv(screenHeight, height + cxGridCardIndent) +
         2;
}
