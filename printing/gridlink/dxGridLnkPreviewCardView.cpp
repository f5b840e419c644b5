/*
 * Supplies the classes that lay out and paint preview cards with a shadow, row lines and an
 * optional frame. The view hands its class references to the grid, and from there the chain runs
 * from view info to cards layout, card, rows and cells. Sizes and colours are read from the view's
 * options and styles at the time of use, so an option setter has only to ask the view for a new
 * layout. The layouts and the cards must agree on the shadow depth: the layout adds it to the
 * common height and the card takes it off again to find its body.
 */
#include "printing/gridlink/dxGridLnkPreviewCardView.h"

#include <algorithm>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"

// The five factory entries are the view itself and the four classes it names through its class
// references further down. The others are constructed directly with make_unique.
IMPLEMENT_CLASS_FACTORY(TcxGridCardView2OptionsView, TcxGridCardViewOptionsView)
IMPLEMENT_CLASS_FACTORY(TcxGridCardView2Styles, TcxGridCardViewStyles)
IMPLEMENT_CLASS(TcxGridCard2, TcxCustomGridRecord)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewViewData2, TcxGridCardViewViewData)
IMPLEMENT_CLASS(TcxGridCardRowCaptionViewInfo2, TcxGridCardRowCaptionViewInfo)
IMPLEMENT_CLASS(TcxGridCardRowDataViewInfo2, TcxGridCardRowDataViewInfo)
IMPLEMENT_CLASS(TcxGridCardDataRowViewInfo2, TcxGridCardDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridCardCaptionRowViewInfo2, TcxGridCardCaptionRowViewInfo)
IMPLEMENT_CLASS(TcxGridCardViewInfo2, TcxGridCardViewInfo)
IMPLEMENT_CLASS(TcxGridCardsHorizontalViewInfo2, TcxGridCardsHorizontalViewInfo)
IMPLEMENT_CLASS(TcxGridCardsVerticalViewInfo2, TcxGridCardsVerticalViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewViewInfo2, TcxGridCardViewViewInfo)
IMPLEMENT_CLASS(TcxGridCardPainter2, TcxGridCardPainter)
IMPLEMENT_CLASS_FACTORY(TcxGridCardView2, TcxGridCardView)

// ---------------------------------------------------------------------------------------------
// Options and styles

void TcxGridCardView2OptionsView::Assign(TPersistent* Source) {
  // The setters are used instead of plain field copies so that a changed value also refreshes the
  // view. A source of another class, or null, skips this block.
  if (auto* source = dynamic_cast<TcxGridCardView2OptionsView*>(Source)) {
    SetCardBorders(source->FCardBorders);
    SetGridLineColor(source->FGridLineColor);
    SetGridLines(source->FGridLines);
    SetShadowDepth(source->FShadowDepth);
  }
  TcxGridCardViewOptionsView::Assign(Source);
}

void TcxGridCardView2OptionsView::SetCardBorders(bool Value) {
  if (SetIfChanged(FCardBorders, Value)) GridView()->SizeChanged();
}

void TcxGridCardView2OptionsView::SetGridLineColor(TColor Value) {
  if (SetIfChanged(FGridLineColor, Value)) GridView()->LayoutChanged(true);
}

void TcxGridCardView2OptionsView::SetGridLines(TcxGridLines Value) {
  if (SetIfChanged(FGridLines, Value)) GridView()->SizeChanged();
}

void TcxGridCardView2OptionsView::SetShadowDepth(int Value) {
  // The clamp comes before the comparison, so setting -3 on a depth of 0 is no change and triggers
  // no resize.
  if (SetIfChanged(FShadowDepth, std::max(0, Value))) GridView()->SizeChanged();
}

void TcxGridCardView2Styles::Assign(TPersistent* Source) {
  // The shadow style is copied, while the OnGetCardShadowStyle handler of the target stays as it
  // was.
  if (auto* source = dynamic_cast<TcxGridCardView2Styles*>(Source))
    SetCardShadow(source->CardShadow());
  TcxGridCardViewStyles::Assign(Source);
}

void TcxGridCardView2Styles::GetCardShadowParams(TcxCustomGridRecord* ARecord,
                                                 TcxViewStyleParams& AParams) {
  // Stays null when no handler is set or the handler picks no style, which leaves the choice to
  // GetViewParams.
  TcxStyle* style = nullptr;
  if (FOnGetCardShadowStyle) FOnGetCardShadowStyle(GetTableView(), ARecord, style);
  GetViewParams(vsCardShadow, ARecord, style, AParams);
}

void TcxGridCardView2Styles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                  TcxViewStyleParams& AParams) {
  TcxGridCardViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  // Runs after the inherited defaults so that they cannot overwrite it; the other parameters keep
  // their inherited values.
  if (AIndex == vsCardShadow) AParams.Color = clWindowText;
}

// ---------------------------------------------------------------------------------------------
// Records and cells

std::unique_ptr<TcxCustomGridRecord>
TcxGridCardViewViewData2::CreateRecord(const TcxDataRowInfo& ARowInfo, int AIndex) {
  return std::make_unique<TcxGridCard2>(this, ARowInfo, AIndex);
}

namespace {

// The cast is unchecked. It holds because these rows are made by TcxGridCardViewInfo2, which
// passes itself as their card.
TcxGridCardViewInfo2* CardOf(TcxGridCardRowViewInfo* ARow) {
  return static_cast<TcxGridCardViewInfo2*>(ARow->CardViewInfo());
}

// The sides of a row's caption (ACaption) or value cell under the framing options.
TcxBorders RowCellBorders(TcxGridCardViewInfo2* ACard, int ARowIndex, bool ACaption) {
  TcxGridCardView2OptionsView* options = ACard->Options2();
  const bool first = ARowIndex == 0;
  const bool last = ARowIndex + 1 == ACard->GridView2()->GetVisibleRowCount();
  // Neighbouring cells share a line, which is drawn once: a row's top stands for the bottom of the
  // row above, and the value cell's left for the caption's right. Hence the caption has no right
  // side here and a bottom appears in the last row alone.
  TcxBorders b = ACaption ? TcxBorders{bLeft, bTop} : TcxBorders{bLeft, bTop, bRight};
  if (last) b.Include(bBottom);
  // Without a frame the outer sides go. With three rows and glHorizontal, row 0 then has no sides
  // at all, and rows 1 and 2 have just their tops.
  if (!options->CardBorders()) {
    b.Exclude(ACaption ? bLeft : bRight);
    if (first) b.Exclude(bTop);
    if (last) b.Exclude(bBottom);
  }
  const TcxGridLines lines = options->GridLines();
  // The first row's top belongs to the frame, not to the grid lines, so it is left alone here.
  // With CardBorders on and glNone, a middle row keeps the caption's left and the value's right,
  // which together form a plain outline.
  if (lines != glBoth && lines != glHorizontal && !first) b.Exclude(bTop);
  if (!ACaption && lines != glBoth && lines != glVertical) b.Exclude(bLeft);
  return b;
}

} // namespace

TcxBorders TcxGridCardRowCaptionViewInfo2::GetBorders() {
  return CardOf(RowViewInfo())->GetCaptionBorders(RowViewInfo()->Index());
}

TColor TcxGridCardRowCaptionViewInfo2::GetBorderColor(TcxBorder) {
  return CardOf(RowViewInfo())->GetGridLineColor();
}

TcxBorders TcxGridCardRowDataViewInfo2::GetBorders() {
  return CardOf(RowViewInfo())->GetDataBorders(RowViewInfo()->Index());
}

TColor TcxGridCardRowDataViewInfo2::GetBorderColor(TcxBorder) {
  return CardOf(RowViewInfo())->GetGridLineColor();
}

TcxGridCardDataRowViewInfo2::TcxGridCardDataRowViewInfo2(TcxGridCardViewInfo* ACardViewInfo,
                                                         int AIndex)
    : TcxGridCardDataRowViewInfo(ACardViewInfo, AIndex) {
  // Replaces the cell pair of the base row, so that the borders and their colour come from the
  // card.
  SetCellViewInfos(std::make_unique<TcxGridCardRowCaptionViewInfo2>(this),
                   std::make_unique<TcxGridCardRowDataViewInfo2>(this));
}

TcxGridCardCaptionRowViewInfo2::TcxGridCardCaptionRowViewInfo2(TcxGridCardViewInfo* ACardViewInfo,
                                                               int AIndex)
    : TcxGridCardCaptionRowViewInfo(ACardViewInfo, AIndex) {
  SetCellViewInfos(std::make_unique<TcxGridCardRowCaptionViewInfo2>(this),
                   std::make_unique<TcxGridCardRowDataViewInfo2>(this));
}

// ---------------------------------------------------------------------------------------------
// A card

TcxGridCardViewInfo2::TcxGridCardViewInfo2(TcxGridCardsViewInfo* ACardsViewInfo,
                                           TcxCustomGridRecord* ARecord)
    : TcxGridCardViewInfo(ACardsViewInfo, ARecord) {
  // While the base constructor runs, virtual calls do not reach this class. The rows are therefore
  // made here, where CreateRowViewInfo already resolves to the override below.
  RecreateRowViewInfos();
}

std::unique_ptr<TcxGridCardRowViewInfo>
TcxGridCardViewInfo2::CreateRowViewInfo(TcxGridCardViewRow* ARow, int AIndex) {
  if (ARow->Kind() == rkCaption)
    return std::make_unique<TcxGridCardCaptionRowViewInfo2>(this, AIndex);
  return std::make_unique<TcxGridCardDataRowViewInfo2>(this, AIndex);
}

TcxGridCardView2* TcxGridCardViewInfo2::GridView2() const {
  return static_cast<TcxGridCardView2*>(GridView());
}

TcxGridCardView2OptionsView* TcxGridCardViewInfo2::Options2() const {
  return GridView2()->OptionsView();
}

// A negative CardHeight means that no common height is available, so the card measures itself.
// With a base height of 60 and a depth of 4 the result is 64.
int TcxGridCardViewInfo2::CalculateHeight() {
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  // The common height (from the cards layout) holds the shadow already.
  if (!cards->IsCardHeightVariable() && cards->CardHeight >= 0) return cards->CardHeight;
  return TcxGridCardViewInfo::CalculateHeight() + GetShadowDepth();
}

// Bounds of (10, 10, 110, 74) and a depth of 4 give the body (10, 10, 106, 70). The shadow
// rectangles below are cut from the same bounds and never overlap it.
TRect TcxGridCardViewInfo2::GetBodyBounds() {
  const int d = GetShadowDepth();
  return TRect(Bounds.Left, Bounds.Top, Bounds.Right - d, Bounds.Bottom - d);
}

void TcxGridCardViewInfo2::MainCalculate(int ALeft, int ATop) {
  // The base pass must come first, because the loop below replaces the row positions with ones
  // that keep clear of the shadow.
  TcxGridCardViewInfo::MainCalculate(ALeft, ATop);
  // The rows again, within the body: the card's width less the shadow.
  const int border = CardsViewInfo()->CardBorderWidth();
  TRect body = GetBodyBounds();
  InflateRect(body, -border, -border);
  // Rows are stacked without gaps. With a body top of 10, a border of 1 and heights of 17, they
  // occupy 11 to 28, then 28 to 45.
  int top = body.Top;
  for (int i = 0; i < GetRowCount(); ++i) {
    TcxGridCardRowViewInfo* row = GetRow(i);
    const int height = row->GetHeight();
    row->Calculate(TRect(body.Left, top, body.Right, top + height));
    top += height;
  }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridCardViewInfo2::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridCardPainter2>(ACanvas, this);
}

// For the bounds above this is (14, 70, 110, 74). It runs to the outer right edge and so shares
// the corner square with the right strip, which has the same colour.
TRect TcxGridCardViewInfo2::GetShadowBottomRect() {
  const int d = GetShadowDepth();
  return TRect(Bounds.Left + d, Bounds.Bottom - d, Bounds.Right, Bounds.Bottom);
}

TRect TcxGridCardViewInfo2::GetShadowBottomGapRect() {
  const int d = GetShadowDepth();
  return TRect(Bounds.Left, Bounds.Bottom - d, Bounds.Left + d, Bounds.Bottom);
}

TRect TcxGridCardViewInfo2::GetShadowRightRect() {
  const int d = GetShadowDepth();
  return TRect(Bounds.Right - d, Bounds.Top + d, Bounds.Right, Bounds.Bottom);
}

// The square above the right strip, (106, 10, 110, 14) in the same example. It is painted as
// background, which makes the shadow look offset from the card.
TRect TcxGridCardViewInfo2::GetShadowRightGapRect() {
  const int d = GetShadowDepth();
  return TRect(Bounds.Right - d, Bounds.Top, Bounds.Right, Bounds.Top + d);
}

TcxBorders TcxGridCardViewInfo2::GetCaptionBorders(int ARowIndex) {
  return RowCellBorders(this, ARowIndex, true);
}

TcxBorders TcxGridCardViewInfo2::GetDataBorders(int ARowIndex) {
  return RowCellBorders(this, ARowIndex, false);
}

TColor TcxGridCardViewInfo2::GetGridLineColor() {
  const TColor color = Options2()->GridLineColor();
  if (color != clDefault) return color;
  return GridView()->GetLookAndFeelPainter()->DefaultGridLineColor();
}

// A style may leave the colour at clDefault, so the fallback is needed here as well as in the
// style defaults.
TColor TcxGridCardViewInfo2::GetShadowColor() {
  TcxViewStyleParams params;
  GridView2()->Styles()->GetCardShadowParams(GridRecord(), params);
  return params.Color == clDefault ? clWindowText : params.Color;
}

int TcxGridCardViewInfo2::GetShadowDepth() { return Options2()->ShadowDepth(); }

// Asks for the background without a record, so the border ring and the shadow gaps share one
// colour on all cards.
TColor TcxGridCardViewInfo2::GetBackgroundColor() {
  TcxViewStyleParams params;
  GridView2()->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr,
                                       params);
  return params.Color;
}

// ---------------------------------------------------------------------------------------------
// The cards layouts and the view

namespace {
// Reads the same option as the card does. If the two differed, the body would come out too short
// or too tall for its rows.
int ShadowDepthOf(TcxGridCardView* AView) {
  return static_cast<TcxGridCardView2*>(AView)->OptionsView()->ShadowDepth();
}
} // namespace

int TcxGridCardsHorizontalViewInfo2::CalculateCardHeight() {
  return TcxGridCardsHorizontalViewInfo::CalculateCardHeight() + GetShadowDepth();
}

int TcxGridCardsHorizontalViewInfo2::GetShadowDepth() { return ShadowDepthOf(GridView()); }

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxGridCardsHorizontalViewInfo2::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  return std::make_unique<TcxGridCardViewInfo2>(this, ARecord);
}

int TcxGridCardsVerticalViewInfo2::CalculateCardHeight() {
  return TcxGridCardsVerticalViewInfo::CalculateCardHeight() + GetShadowDepth();
}

int TcxGridCardsVerticalViewInfo2::GetShadowDepth() { return ShadowDepthOf(GridView()); }

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxGridCardsVerticalViewInfo2::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  return std::make_unique<TcxGridCardViewInfo2>(this, ARecord);
}

// The direction is read when the layout is created; any value other than ldVertical gives the
// horizontal layout.
std::unique_ptr<TcxCustomGridRecordsViewInfo> TcxGridCardViewViewInfo2::CreateRecordsViewInfo() {
  if (GridView()->LayoutDirection() == ldVertical)
    return std::make_unique<TcxGridCardsVerticalViewInfo2>(this);
  return std::make_unique<TcxGridCardsHorizontalViewInfo2>(this);
}

TcxGridCardPainter2::TcxGridCardPainter2(TcxCanvas* ACanvas, TcxGridCardViewInfo2* AViewInfo)
    : TcxGridCardPainter(ACanvas, AViewInfo) {}

TcxGridCardViewInfo2* TcxGridCardPainter2::Card2() const {
  return static_cast<TcxGridCardViewInfo2*>(Card());
}

void TcxGridCardPainter2::Paint() {
  DrawShadow();
  TcxGridCardPainter::Paint();
}

void TcxGridCardPainter2::DrawCardBorder() {
  TcxGridCardViewInfo2* card = Card2();
  const TRect body = card->GetBodyBounds();
  const int border = card->CardsViewInfo()->CardBorderWidth();
  // The ring fills exactly the inset that MainCalculate leaves around the rows. With a border
  // width of 0 there is nothing to draw.
  if (border > 0) Canvas()->FrameRect(body, card->GetBackgroundColor(), border);
}

namespace {
// Empty rectangles and those outside the visible area are skipped. The brush keeps AColor
// afterwards, so the caller has to restore it.
void FillVisible(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (R.IsEmpty() || !ACanvas->RectVisible(R)) return;
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->FillRect(R);
}
} // namespace

void TcxGridCardPainter2::DrawShadowBottom() {
  FillVisible(Canvas(), Card2()->GetShadowBottomRect(), Card2()->GetShadowColor());
  FillVisible(Canvas(), Card2()->GetShadowBottomGapRect(), Card2()->GetBackgroundColor());
}

void TcxGridCardPainter2::DrawShadowRight() {
  FillVisible(Canvas(), Card2()->GetShadowRightRect(), Card2()->GetShadowColor());
  FillVisible(Canvas(), Card2()->GetShadowRightGapRect(), Card2()->GetBackgroundColor());
}

void TcxGridCardPainter2::DrawShadow() {
  // Leaves before the brush is touched when there is no shadow.
  if (Card2()->GetShadowDepth() <= 0) return;
  // Both strips change the shared canvas brush, so its colour is saved here and put back at the
  // end for the card painting that follows.
  const TColor kept = Canvas()->Brush()->Color();
  DrawShadowBottom();
  DrawShadowRight();
  Canvas()->Brush()->SetColor(kept);
}

TcxCustomGridViewDataClass TcxGridCardView2::GetViewDataClass() {
  return TcxCustomGridViewDataClass::Of<TcxGridCardViewViewData2>();
}
TcxCustomGridViewInfoClass TcxGridCardView2::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxGridCardViewViewInfo2>();
}
// The unchecked casts in OptionsView() and Styles() depend on this class reference and the next
// one; a class not derived from these would break them.
TcxCustomGridOptionsClass TcxGridCardView2::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridCardView2OptionsView>();
}
TcxCustomGridViewStylesClass TcxGridCardView2::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxGridCardView2Styles>();
}
