/*
 * Turns keys, scroll bar events and separator drags of a card view into focus moves, scrolling and
 * card resizing, and paints the cards. The controller leaves what depends on the layout direction
 * to an implementation chosen by RecreateImpl. A key passes the base controller, then cell
 * navigation inside the focused card, then that implementation, and an AKey of 0 stops it on the
 * way. Navigation reads the card columns of the latest layout, so card pointers taken before a
 * scroll are not used after it. Painting runs from the view, which draws the separators first,
 * through the card to its rows and their two cells.
 */
#include "grid/views/cxGridCardViewController.h"

#include <algorithm>
#include <typeinfo>

#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGrid.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TcxGridCardViewControllerImpl, TObject)
IMPLEMENT_CLASS(TcxGridCardViewControllerHorizontalImpl, TcxGridCardViewControllerImpl)
IMPLEMENT_CLASS(TcxGridCardViewControllerVerticalImpl, TcxGridCardViewControllerImpl)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewController, TcxCustomGridTableController)
IMPLEMENT_CLASS_FACTORY(TcxGridCardSizingObject, TcxCustomGridDragAndDropObject)
IMPLEMENT_CLASS_FACTORY(TcxGridCardRowPainter, TObject)
IMPLEMENT_CLASS(TcxGridCardPainter, TcxCustomGridRecordPainter)
IMPLEMENT_CLASS_FACTORY(TcxGridCardViewPainter, TcxCustomGridTablePainter)

namespace {
// Ctrl, Shift or Alt disqualifies the key, so Ctrl+Home passes the cell branch of DoKeyDown and
// reaches the record navigation.
bool IsNoModifierKey(TShiftState AShift) {
  return !AShift.Contains(ssCtrl) && !AShift.Contains(ssShift) && !AShift.Contains(ssAlt);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Direction-specific implementations

TcxGridCardView* TcxGridCardViewControllerImpl::GridView() const { return FController->GridView(); }

// Null when the view's layout object is missing or is not a card layout; the callers here test for
// it before touching the columns.
TcxGridCardsViewInfo* TcxGridCardViewControllerImpl::CardsViewInfo() const {
  TcxGridCardViewViewInfo* vi = FController->CardViewViewInfo();
  return vi ? vi->GetCardsViewInfo() : nullptr;
}

// The bar along the flow counts records, not pixels. With 50 records, 12 of them visible and 4 in
// the first column, it gets the range 0..49, step 4 and page 12. The page stays at least 1 and the
// range end at least 0, so an empty view still passes valid numbers.
void TcxGridCardViewControllerImpl::InitScrollBarsParameters() {
  TcxGridCardViewController* c = FController;
  TcxGridCardViewViewInfo* vi = c->CardViewViewInfo();
  const bool horizontal = IsRecordsScrollHorizontal();
  const int page = std::max(vi ? vi->VisibleRecordCount() : 0, 1);
  // The horizontal bar may hide only while no navigator shares its line.
  const bool navigatorHidden = c->IsNavigatorHidden();
  c->SetScrollBarInfo(horizontal ? sbHorizontal : sbVertical, 0,
                      std::max(c->GetScrollBarRecordCount() - 1, 0), GetScrollStep(), page,
                      c->GetScrollBarPos(), true, horizontal ? navigatorHidden : true);
  // The bar across the flow gets the empty range 0..-1, which leaves it nothing to scroll.
  // Whichever of the two bars is the horizontal one receives navigatorHidden.
  c->SetScrollBarInfo(horizontal ? sbVertical : sbHorizontal, 0, -1, 1, 1, 0, true,
                      horizontal ? true : navigatorHidden);
}

// Clearing AKey marks the key as handled; other keys leave here unchanged.
void TcxGridCardViewControllerImpl::KeyDown(Word& AKey, TShiftState) {
  switch (AKey) {
  case VK_HOME:
    FController->GoToFirstRecord();
    AKey = 0;
    break;
  case VK_END:
    FController->GoToLastRecord();
    AKey = 0;
    break;
  default: break;
  }
}

// One step is the number of cards in the first column, so the next column's first card becomes the
// first record. With variable card heights the step can therefore differ from one position to the
// next.
int TcxGridCardViewControllerHorizontalImpl::GetScrollStep() {
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  if (!cards || cards->Columns()->GetCount() == 0) return 1;
  return std::max(cards->Columns()->Items(0)->GetCount(), 1);
}

void TcxGridCardViewControllerHorizontalImpl::KeyDown(Word& AKey, TShiftState AShift) {
  TcxGridCardViewController* c = Controller();
  switch (AKey) {
  case VK_UP:
  case VK_DOWN:
    c->FocusNextRecord(c->FocusedRowIndex(), AKey == VK_DOWN, false, false);
    AKey = 0;
    break;
  case VK_LEFT:
  case VK_RIGHT:
    FocusCardInNextColumn(AKey == VK_RIGHT);
    AKey = 0;
    break;
  default: TcxGridCardViewControllerImpl::KeyDown(AKey, AShift); break;
  }
}

// Moves to the neighbouring column at the height of the focused card. At the edge column it
// scrolls one step first and then looks again where the focused card has landed.
void TcxGridCardViewControllerHorizontalImpl::FocusCardInNextColumn(bool ARight) {
  TcxGridCardViewController* c = Controller();
  if (!c->FocusedRecord()) {
    if (ARight) c->GoToLast(false);
    else c->GoToFirst();
    return;
  }
  // Making a record visible, scrolling and moving the focus can run code that destroys the view.
  // The guard is asked after such calls, before the view or its cards are used again.
  TcxGridViewDestroyGuard guard(GridView());
  c->MakeFocusedRecordVisible();
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  if (!guard.Alive() || !cards) return;
  TcxGridCardViewInfo* card = cards->GetCardViewInfoByRecordIndex(c->FocusedRowIndex());
  if (!card) return;
  // The height is kept now because the scroll below may move the focused card or drop it from the
  // layout.
  const int y = card->Bounds.Top;
  // A lambda rather than a value, since a scroll can change the number of visible columns and the
  // edge must be computed again.
  auto edgeColumn = [&] { return ARight ? cards->Columns()->VisibleCount() - 1 : 0; };
  if (card->ColumnIndex == edgeColumn()) {
    c->ScrollRecords(ARight, GetScrollStep());
    if (!guard.Alive()) return;
    // Scrolling lays the cards out anew, so the old card pointer may be stale. A card still in the
    // edge column means that the scroll could not go further.
    card = cards->GetCardViewInfoByRecordIndex(c->FocusedRowIndex());
    if (card && card->ColumnIndex == edgeColumn()) {
      // Nothing more to scroll: a detail hands the focus over to its master.
      if (GridView()->IsDetail()) {
        // Starting from the end record in the direction of the key leaves no next record in this
        // view.
        const int count = GridView()->TableViewData()->GetRecordCount();
        c->FocusNextRecord(ARight ? count - 1 : 0, ARight, false, false);
      }
      return;
    }
  }
  const int columnCount = cards->Columns()->GetCount();
  if (columnCount == 0) return;
  // A card in column 1 goes to column 2 on Right and to 0 on Left. If the scroll pushed the
  // focused card out of the layout, Right takes the first column and Left the last visible one.
  // The clamp keeps the index within the existing columns.
  int target = card ? card->ColumnIndex + (ARight ? 1 : -1)
                    : (ARight ? 0 : cards->Columns()->VisibleCount() - 1);
  target = std::clamp(target, 0, columnCount - 1);
  if (TcxGridCardViewInfo* nearest = cards->Columns()->Items(target)->GetNearestCard(y))
    c->FocusRecord(nearest->GridRecord());
}

// In the vertical flow a column index is a position across the row, so the number of columns is
// the number of cards in a full row.
int TcxGridCardViewControllerVerticalImpl::GetScrollStep() {
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  return cards ? std::max(cards->Columns()->GetCount(), 1) : 1;
}

void TcxGridCardViewControllerVerticalImpl::KeyDown(Word& AKey, TShiftState AShift) {
  TcxGridCardViewController* c = Controller();
  switch (AKey) {
  case VK_LEFT:
  case VK_RIGHT:
    c->FocusNextRecord(c->FocusedRowIndex(), AKey == VK_RIGHT, false, false);
    AKey = 0;
    break;
  case VK_UP:
  case VK_DOWN:
    FocusCardInNextRow(AKey == VK_DOWN);
    AKey = 0;
    break;
  default: TcxGridCardViewControllerImpl::KeyDown(AKey, AShift); break;
  }
}

// Works on record indexes: a row of 4 cards makes Down go from record 5 to 9 and Up from 5 to 1.
// The target need not be laid out yet; in that case the view scrolls one row first.
void TcxGridCardViewControllerVerticalImpl::FocusCardInNextRow(bool ADown) {
  TcxGridCardViewController* c = Controller();
  if (!c->FocusedRecord()) {
    if (ADown) c->GoToLast(false);
    else c->GoToFirst();
    return;
  }
  TcxGridCardView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  c->MakeFocusedRecordVisible();
  if (!guard.Alive()) return;
  const int last = view->TableViewData()->GetRecordCount() - 1;
  const int step = GetScrollStep();
  int target = c->FocusedRowIndex() + (ADown ? step : -step);
  const bool outOfRange = target < 0 || target > last;
  TcxCustomDataController* dc = view->DataController();
  const bool gridMode = dc->IsGridMode();
  // In grid mode the record count covers just the loaded buffer, so an index outside it does not
  // prove the end of the data, and the data controller is asked instead. Otherwise, with 10
  // records and a step of 4, Down from record 8 gives 12, which is the edge, and the focus stays
  // unless the view is a detail.
  const bool atEdge = gridMode ? (ADown ? dc->IsEOF() : dc->IsBOF()) : outOfRange;
  if (atEdge) {
    if (view->IsDetail()) c->FocusNextRecord(ADown ? last : 0, ADown, false, false);
    return;
  }
  TcxGridCardsViewInfo* cards = CardsViewInfo();
  TcxGridCardViewInfo* targetCard =
      cards && !outOfRange ? cards->GetCardViewInfoByRecordIndex(target) : nullptr;
  // An index still out of range here implies grid mode, as the edge test has returned for the
  // other case.
  if ((gridMode && outOfRange) || !targetCard || !targetCard->GetVisible()) {
    c->ScrollRecords(ADown, step);
    if (!guard.Alive()) return;
    // The scroll may have loaded other records, so the count is read again. A target of 12 with 10
    // records becomes 9.
    if (outOfRange) target = std::clamp(target, 0, view->TableViewData()->GetRecordCount() - 1);
  }
  c->FocusRecordByIndex(target, true);
}

// ---------------------------------------------------------------------------------------------
// Controller

TcxGridCardViewController::TcxGridCardViewController(TcxCustomGridView* AGridView)
    : TcxCustomGridTableController(AGridView) {
  // The overrides in the header use FImpl without a null test, so it must exist from construction
  // on.
  RecreateImpl();
}

TcxGridCardViewController::~TcxGridCardViewController() { FImpl.reset(); }

TcxGridCardView* TcxGridCardViewController::GridView() const {
  return static_cast<TcxGridCardView*>(TcxCustomGridTableController::GridView());
}

TcxGridCardViewViewInfo* TcxGridCardViewController::CardViewViewInfo() const {
  return dynamic_cast<TcxGridCardViewViewInfo*>(TableViewInfo());
}

// The direction is read here and nowhere else in the controller: after a change of LayoutDirection
// the old implementation stays in use until this is called again.
void TcxGridCardViewController::RecreateImpl() {
  FImpl.reset();
  if (GridView()->LayoutDirection() == ldVertical)
    FImpl = std::make_unique<TcxGridCardViewControllerVerticalImpl>(this);
  else FImpl = std::make_unique<TcxGridCardViewControllerHorizontalImpl>(this);
}

// Events of the bar across the flow return at once with APosition untouched. Outside grid mode the
// view follows the thumb while it is dragged; in grid mode it moves once, when the thumb is
// released.
void TcxGridCardViewController::Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) {
  if ((AKind == sbVertical) == IsRecordsScrollHorizontal()) return;
  const bool gridMode = DataController()->IsGridMode();
  switch (ACode) {
  case scLineUp: ScrollRecords(false, FImpl->GetScrollStep()); break;
  case scLineDown: ScrollRecords(true, FImpl->GetScrollStep()); break;
  case scPageUp: ScrollPage(false); break;
  case scPageDown: ScrollPage(true); break;
  case scPosition:
    if (gridMode) SetScrollBarPos(APosition);
    break;
  case scTrack:
    if (!gridMode) SetScrollBarPos(APosition);
    break;
  default: break;
  }
  // Hands back the position actually reached, which may differ from the one asked for.
  APosition = GetScrollBarPos();
}

// Up, Down, Home and End do not count as selection keys when they merely moved between the cells
// of one card, that is with cell selection on, an item focused and the row unchanged.
bool TcxGridCardViewController::IsSelectionKey(Word AKey, TShiftState AShift, bool ARowChanged) {
  if (TcxCustomGridTableController::IsSelectionKey(AKey, AShift, ARowChanged)) return true;
  switch (AKey) {
  case VK_LEFT:
  case VK_RIGHT: return true;
  case VK_HOME:
  case VK_END:
  case VK_UP:
  case VK_DOWN:
    return !(GridView()->OptionsSelection()->CellSelect() && FocusedItem() && !ARowChanged);
  default: return false;
  }
}

void TcxGridCardViewController::MakeItemVisible(TcxCustomGridTableItem*) {
  MakeRecordVisible(FocusedRecord());
}

// Index -1 lies before the first record, so one step forward arrives at record 0.
void TcxGridCardViewController::GoToFirstRecord() {
  if (DataController()->IsGridMode()) DataController()->GotoFirst();
  else FocusNextRecord(-1, true, false, false);
}

// Going back from -1 can reach the end only by wrapping round, hence the third argument, which
// differs from the one in GoToFirstRecord.
void TcxGridCardViewController::GoToLastRecord() {
  if (DataController()->IsGridMode()) DataController()->GotoLast();
  else FocusNextRecord(-1, false, true, false);
}

// The base class comes first and may consume the key or destroy the view. Next the key is offered
// to the cells of the focused card, and what is left goes to the direction's implementation.
void TcxGridCardViewController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TcxGridCardView* view = GridView();
  TcxGridViewDestroyGuard guard(view);
  TcxCustomGridTableController::DoKeyDown(AKey, AShift);
  if (!guard.Alive() || AKey == 0) return;
  if (view->OptionsSelection()->CellSelect() && FocusedRecord()) {
    if (FocusedItem()) {
      switch (AKey) {
      // Moves the focus from the cell to the card as a whole.
      case VK_ESCAPE: SetFocusedItem(nullptr); break;
      case VK_UP:
      case VK_DOWN:
        // When FocusNextCell finds no further cell, the key keeps its value and falls through to
        // the implementation, which then moves to another card.
        if (FocusNextCell(AKey == VK_DOWN)) {
          AKey = 0;
          return;
        }
        break;
      case VK_HOME:
      case VK_END:
        if (IsNoModifierKey(AShift)) {
          if (AKey == VK_HOME) FocusNextItem(-1, true, false, false);
          else FocusNextItem(-1, false, true, false);
          AKey = 0;
          return;
        }
        break;
      default: break;
      }
    } else if (AKey == VK_F2) {
      FocusNextItem(-1, true, false, false);
    }
  }
  // The focus changes above can run handlers as well, so the guard is asked a second time.
  if (!guard.Alive() || AKey == 0) return;
  FImpl->KeyDown(AKey, AShift);
}

// ---------------------------------------------------------------------------------------------
// Card sizing

TcxGridCardView* TcxGridCardSizingObject::CardView() const {
  return dynamic_cast<TcxGridCardView*>(GridView());
}

// SeparatorIndex keeps its -1 if the hit test is of another class. StartWidth serves both as the
// base of the width calculation and as the value restored on cancel.
TcxCustomGridDragAndDropObject* TcxGridCardSizingObject::Init(const TPoint& P,
                                                              TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridDragAndDropObject::Init(P, AHitTest);
  if (auto* h = dynamic_cast<TcxGridCardViewSeparatorHitTest*>(AHitTest)) SeparatorIndex = h->Index;
  if (TcxGridCardView* view = CardView()) StartWidth = view->OptionsView()->CardWidth();
  CurrentX = P.X;
  return this;
}

// With a start width of 200, the separator of index 2 and a move from X 600 to 590, the divisor is
// 3 and -10 / 3 gives -3, so the cards become 197 wide.
int TcxGridCardSizingObject::GetCardWidth() const {
  // The index is never negative for a separator the hit test found; a lost one sizes as the
  // first. C++ division truncates towards zero, as the move must.
  const int divisor = std::max(SeparatorIndex, 0) + 1;
  return StartWidth + (CurrentX - SourcePoint.X) / divisor;
}

TCursor TcxGridCardSizingObject::GetDragAndDropCursor(bool Accepted) const {
  return Accepted ? crSizeWE : TcxCustomGridDragAndDropObject::GetDragAndDropCursor(Accepted);
}

// The feedback is hidden before CurrentX changes, because showing it again is what applies the new
// width through FeedbackHiddenChanged. A purely vertical move skips this and causes no new layout.
void TcxGridCardSizingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (P.X != CurrentX) {
    HideFeedback();
    CurrentX = P.X;
  }
  Accepted = true;
  TcxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxGridCardSizingObject::FeedbackHiddenChanged() {
  if (FeedbackHidden()) return;
  if (TcxGridCardView* view = CardView()) view->OptionsView()->SetCardWidth(GetCardWidth());
}

// An accepted drag needs no further step here, since the width was set during the drag.
void TcxGridCardSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridDragAndDropObject::EndDragAndDrop(Accepted);
  if (!Accepted)
    if (TcxGridCardView* view = CardView()) view->OptionsView()->SetCardWidth(StartWidth);
}

// ---------------------------------------------------------------------------------------------
// Painters

namespace {
// The painters of a card's caption and value cells inside a card being painted.
class TCardCaptionPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  // The row painter has already asked GetVisible, so an empty rectangle is the one case left to
  // skip.
  bool IsCellVisible() override { return !ViewInfo()->Bounds.IsEmpty(); }
};

class TCardValuePainter : public TcxGridTableDataCellPainter {
public:
  using TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;

protected:
  bool IsCellVisible() override { return !ViewInfo()->Bounds.IsEmpty(); }
};
} // namespace

// The exact class comparison sends a descendant's cell through its own virtual Paint, so that its
// painter is used; the plain cells take the stack painters. A row without a caption has a caption
// cell of zero width, which is skipped.
void TcxGridCardRowPainter::Paint() {
  TcxGridCardRowCaptionViewInfo* caption = FRow->CaptionViewInfo();
  if (caption->Bounds.Width() > 0) {
    if (typeid(*caption) != typeid(TcxGridCardRowCaptionViewInfo)) caption->Paint(FCanvas);
    else if (caption->GetVisible()) TCardCaptionPainter(FCanvas, caption).MainPaint();
  }
  TcxGridCardRowDataViewInfo* value = FRow->DataViewInfo();
  if (typeid(*value) != typeid(TcxGridCardRowDataViewInfo)) value->Paint(FCanvas);
  else if (value->GetVisible()) TCardValuePainter(FCanvas, value).MainPaint();
  // Drawn last, or the cells' backgrounds would cover it.
  DrawFocusRect();
}

void TcxGridCardRowPainter::DrawFocusRect() {
  TcxGridCardRowDataViewInfo* cell = FRow->DataViewInfo();
  TcxCustomGridTableView* view = cell->TableView();
  if (!cell->IsFocusedCell() || !view->DrawRecordFocused(cell->GridRecord())) return;
  if (auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(view->Painter()))
    painter->PaintFocusRect(FRow->Bounds, view->OptionsSelection()->HideFocusRect());
}

TcxGridCardPainter::TcxGridCardPainter(TcxCanvas* ACanvas, TcxGridCardViewInfo* AViewInfo)
    : TcxCustomGridRecordPainter(ACanvas, AViewInfo) {}

TcxGridCardViewInfo* TcxGridCardPainter::Card() const {
  return static_cast<TcxGridCardViewInfo*>(ViewInfo());
}

void TcxGridCardPainter::Paint() {
  DrawCardBorder();
  DrawRows();
  TcxCustomGridRecordPainter::Paint();
}

// For a card of (0, 0, 200, 100) with border 2 the strips are (0, 0, 200, 2), (0, 2, 2, 98), (198,
// 2, 200, 98) and (0, 98, 200, 100). The corners belong to the top and bottom strips, so nothing
// is painted twice.
void TcxGridCardPainter::DrawCardBorder() {
  TcxGridCardViewInfo* card = Card();
  const TRect b = card->Bounds;
  const TRect c = card->GetCardContentBounds();
  if (TBitmap* bitmap = card->GetBorderBackgroundBitmap()) {
    Canvas()->FillRectWithBitmap(TRect(b.Left, b.Top, b.Right, c.Top), bitmap);
    Canvas()->FillRectWithBitmap(TRect(b.Left, c.Top, c.Left, c.Bottom), bitmap);
    Canvas()->FillRectWithBitmap(TRect(c.Right, c.Top, b.Right, c.Bottom), bitmap);
    Canvas()->FillRectWithBitmap(TRect(b.Left, c.Bottom, b.Right, b.Bottom), bitmap);
    return;
  }
  // The card's parameters are its border's (GetViewParams).
  Canvas()->FrameRect(b, card->Params.Color, card->CardsViewInfo()->CardBorderWidth());
}

void TcxGridCardPainter::DrawRows() {
  TcxGridCardViewInfo* card = Card();
  for (int i = 0; i < card->GetRowCount(); ++i) {
    TcxGridCardRowViewInfo* row = card->GetRow(i);
    const TcxGridCardRowPainterClass cls = row->GetPainterClass();
    // The plain row painter is made on the stack: a page paints hundreds of rows.
    if (cls == TcxGridCardRowPainterClass::Of<TcxGridCardRowPainter>()) {
      TcxGridCardRowPainter painter(Canvas(), row);
      painter.Paint();
      continue;
    }
    // A painter made through the class reference comes from the default constructor with null
    // pointers, so Init must run before Paint.
    std::unique_ptr<TcxGridCardRowPainter> painter = cls.Create();
    painter->Init(Canvas(), row);
    painter->Paint();
  }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridCardViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridCardPainter>(ACanvas, this);
}

// The separators go first and leave the clip, so the base class's painting of the content cannot
// draw over them.
void TcxGridCardViewPainter::PaintContent() {
  DrawSeparators();
  TcxCustomGridTablePainter::PaintContent();
}

void TcxGridCardViewPainter::DrawSeparators() {
  auto* layout = dynamic_cast<TcxGridCardViewViewInfo*>(ViewInfo());
  TcxGridCardViewSeparatorsViewInfo* separators = layout ? layout->SeparatorsViewInfo() : nullptr;
  if (!separators || separators->Width() <= 0) return;
  TcxCanvas* canvas = GetCanvas();
  canvas->SetBrushColor(separators->Color());
  for (int i = 0; i < separators->Count(); ++i) {
    const TRect r = separators->GetRect(i);
    // The fill must come before ExcludeClipRect, which would otherwise clip it away.
    canvas->FillRect(r);
    ExcludeFromBackground(r);
    canvas->ExcludeClipRect(r);
  }
}
