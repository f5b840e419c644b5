// The banded view's drag objects: columns dropped into bands and band rows, bands moved along
// the captions or to and from the customization form, bands sized by their caption's edge; and
// the controller's pressed, moving and sizing bands.

#include <algorithm>

#include "grid/foundation/cxControls.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableCustomizationForm.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS_FACTORY(TcxGridBandedColumnHeaderMovingObject, TcxGridColumnHeaderMovingObject)
IMPLEMENT_CLASS_FACTORY(TcxGridBandHeaderMovingObject, TcxCustomGridMovingObject)
IMPLEMENT_CLASS_FACTORY(TcxGridBandSizingObject, TcxCustomGridSizingObject)

namespace {
TcxGridBandsViewInfo* BandsLayout(TcxCustomGridView* AView) {
  // Answers null for a null view and for a view whose layout is not a banded one, so callers test
  // one pointer instead of three.
  auto* layout = AView ? dynamic_cast<TcxGridBandedTableViewInfo*>(AView->ViewInfo()) : nullptr;
  return layout ? layout->BandedHeaderViewInfo()->BandsViewInfo() : nullptr;
}

// The layout of ABand, nil while it is not shown.
TcxGridBandViewInfo* BandLayout(TcxCustomGridView* AView, TcxGridBand* ABand) {
  TcxGridBandsViewInfo* bands = BandsLayout(AView);
  if (!bands || !ABand || ABand->VisibleIndex() == -1) return nullptr;
  const int index = ABand->VisibleIndex();
  // The layout may hold fewer items than there are visible bands, so a band's visible index is
  // checked against its count before use.
  return index < bands->GetCount() ? bands->GetItem(index) : nullptr;
}

// R's left and right edges inside the area the scrolled bands show in when AKind is fkNone (an
// arrow never points into a fixed band for a scrolled place), else inside the client area.
TRect ClampArrowArea(TcxCustomGridView* AView, TRect R, TcxGridBandFixedKind AKind) {
  auto* layout = dynamic_cast<TcxGridBandedTableViewInfo*>(AView->ViewInfo());
  if (!layout) return R;
  const TRect b = AKind == fkNone ? layout->GetScrollableAreaBounds() : layout->ClientBounds;
  // std::clamp needs its lower bound not above the upper one; an empty area would break that, so R
  // goes back unchanged.
  if (b.Right <= b.Left) return R;
  // Right - 1 is the last pixel inside the area: in an area from 50 to 300, an edge at 320 becomes
  // 299 and one at 20 becomes 50.
  R.Left = std::clamp(R.Left, b.Left, b.Right - 1);
  R.Right = std::clamp(R.Right, b.Left, b.Right - 1);
  return R;
}

// The caption of ALayout, or the band itself when captions are not shown.
TRect CaptionBounds(TcxGridBandViewInfo* ALayout) {
  const TRect& header = ALayout->HeaderViewInfo()->Bounds;
  return header.IsEmpty() ? ALayout->Bounds : header;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The controller's bands

void TcxGridBandedTableController::SetPressedBand(TcxGridBand* Value) {
  // Redraws the caption that loses the pressed look and the one that gains it. A band without a
  // layout, such as a hidden one or null, is passed over by the lambda.
  if (FPressedBand == Value) return;
  auto invalidate = [this](TcxGridBand* ABand) {
    if (TcxGridBandViewInfo* band = BandLayout(GridView(), ABand))
      band->HeaderViewInfo()->Invalidate();
  };
  invalidate(FPressedBand);
  FPressedBand = Value;
  invalidate(FPressedBand);
}

// While a band is being sized, it and the bands before it in display order count as fixed, leaving
// those after it to take up the difference. With visible band 2 of 5 being sized, bands 0, 1 and 2
// are fixed and 3 and 4 are not. When the last band is sized nothing follows it, so just that band
// is fixed.
bool TcxGridBandedTableController::IsBandFixedDuringSizing(TcxGridBand* ABand) {
  if (!FSizingBand || !ABand) return false;
  if (ABand == FSizingBand) return true;
  if (FSizingBand->IsLast()) return false;
  return ABand->VisibleIndex() < FSizingBand->VisibleIndex();
}

// Called from the band's destructor. The drag objects and this controller hold plain pointers to
// bands, so a drag of this band is finished with false first, and then the three fields are
// cleared if they name it.
void TcxGridBandedTableController::BandRemoving(TcxGridBand* ABand) {
  TcxCustomGridDragAndDropObject* object = GetDragAndDropObject();
  auto* moving = dynamic_cast<TcxGridBandHeaderMovingObject*>(object);
  auto* sizing = dynamic_cast<TcxGridBandSizingObject*>(object);
  if ((moving && moving->Band == ABand) || (sizing && sizing->Band == ABand))
    if (TcxGridSite* site = Site()) site->FinishDragAndDrop(false);
  if (FMovingBand == ABand) FMovingBand = nullptr;
  if (FSizingBand == ABand) FSizingBand = nullptr;
  if (FPressedBand == ABand) FPressedBand = nullptr;
}

TcxDragAndDropObjectClass TcxGridBandedTableController::GetColumnHeaderDragAndDropObjectClass() {
  return TcxDragAndDropObjectClass::Of<TcxGridBandedColumnHeaderMovingObject>();
}

TcxGridTableCustomizationFormClass TcxGridBandedTableController::GetCustomizationFormClass() {
  return TcxGridTableCustomizationFormClass::Of<TcxGridBandedTableCustomizationForm>();
}

void TcxGridBandedTableController::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // The guard is made before the inherited call because handling the mouse can end in the view's
  // destruction, which takes this controller with it. The pressed band is reset just when the view
  // has survived.
  TcxGridViewDestroyGuard guard(GridView());
  TcxGridTableController::MouseUp(AButton, AShift, X, Y);
  if (guard.Alive()) SetPressedBand(nullptr);
}

void TcxGridBandedTableController::DoCancelMode() {
  TcxGridTableController::DoCancelMode();
  SetPressedBand(nullptr);
}

void TcxGridBandedTableController::EndDragAndDrop(bool AAccepted) {
  TcxGridViewDestroyGuard guard(GridView());
  TcxGridTableController::EndDragAndDrop(AAccepted);
  // The pressed look outlasts the drag itself and is dropped here, after the inherited end of the
  // drag.
  if (guard.Alive()) SetPressedBand(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Column moving

TcxGridBandedColumnContainerZone* TcxGridBandedColumnHeaderMovingObject::BandedZone() const {
  // Null unless the drag is over the headers and the zone there belongs to a band; the methods
  // below use that null to fall back on the inherited behaviour or to refuse.
  return DestItemContainerKind == ckHeader
             ? dynamic_cast<TcxGridBandedColumnContainerZone*>(DestZone.get())
             : nullptr;
}

TcxGridBandedColumn* TcxGridBandedColumnHeaderMovingObject::BandedColumn() const {
  return dynamic_cast<TcxGridBandedColumn*>(Column);
}

bool TcxGridBandedColumnHeaderMovingObject::GetVerticalArrows() {
  TcxGridBandedColumnContainerZone* zone = BandedZone();
  // An ItemIndex of -1 stands for a new row between the present ones; the mark then lies along the
  // gap and the arrows are not vertical.
  return !(zone && zone->ItemIndex == -1);
}

// Gives the place the arrows point at. For a new row that is the stretch of the band's rows
// starting at the gap; for a place in a row it is the header the column would go before, or the
// right edge of the last one. Without a band layout or a valid header index the inherited answer
// stands. Both banded results are kept inside the area that belongs to the band's fixed kind.
TRect TcxGridBandedColumnHeaderMovingObject::GetHeaderArrowAreaBounds(TcxGridArrowPlace APlace) {
  TcxGridBandedColumnContainerZone* zone = BandedZone();
  TcxGridBandViewInfo* band = zone ? BandLayout(GridView(), zone->Band) : nullptr;
  if (!band) return TcxGridColumnHeaderMovingObject::GetHeaderArrowAreaBounds(APlace);
  TcxGridBandRowsViewInfo* rows = band->RowsViewInfo();
  if (zone->ItemIndex == -1) {
    // The gap above the row the new one goes before: the bottom of the row above it.
    TRect r = rows->Bounds;
    if (zone->RowIndex > 0 && zone->RowIndex - 1 < rows->GetCount())
      r.Top = rows->GetItem(zone->RowIndex - 1)->Bounds.Bottom;
    return ClampArrowArea(GridView(), r, zone->Band->FixedKind());
  }
  TcxGridHeaderViewInfo* header = TableViewInfo()->HeaderViewInfo();
  if (zone->ItemIndex < 0 || zone->ItemIndex >= header->Count())
    return TcxGridColumnHeaderMovingObject::GetHeaderArrowAreaBounds(APlace);
  TRect r = header->Items(zone->ItemIndex)->Bounds;
  auto* column = static_cast<TcxGridBandedColumn*>(header->GetColumn(zone->ItemIndex));
  // After the last column of its row: the right edge of that column.
  if (TcxGridBandRow* row = column->Position()->BandRow())
    if (zone->ColIndex >= row->GetVisibleCount()) r.Left = r.Right;
  return ClampArrowArea(GridView(), r, zone->Band->FixedKind());
}

bool TcxGridBandedColumnHeaderMovingObject::CanDrop() {
  if (!TcxGridColumnHeaderMovingObject::CanDrop()) return false;
  TcxGridBandedColumnContainerZone* zone = BandedZone();
  TcxGridBandedColumn* column = BandedColumn();
  // Over the headers a drop needs both a banded zone and a banded column; for other destinations
  // the inherited consent is enough.
  if (!zone || !column) return DestItemContainerKind != ckHeader;
  TcxGridBand* own = column->Position()->Band();
  // HoldOwnColumnsOnly works both ways: a band with it neither takes in foreign columns nor lets
  // its own go to another band. A column in no band is kept out of a holding band as well, since
  // its own band is null.
  const bool holds =
      zone->Band->Options()->HoldOwnColumnsOnly() || (own && own->Options()->HoldOwnColumnsOnly());
  return !holds || zone->Band == own;
}

// Tells whether the drop would change anything. Another band always does; within the same band the
// visible row and then the place in the row are compared.
bool TcxGridBandedColumnHeaderMovingObject::IsNewPosition() {
  TcxGridBandedColumnContainerZone* zone = BandedZone();
  TcxGridBandedColumn* column = BandedColumn();
  if (DestItemContainerKind != ckHeader) return TcxGridColumnHeaderMovingObject::IsNewPosition();
  if (!zone || !column) return false;
  TcxGridBandedColumnPosition* p = column->Position();
  if (zone->Band != p->Band()) return true;
  const int row = p->VisibleRowIndex();
  if (zone->ItemIndex == -1) {
    // A column alone in its row dropped into a new row right above or below it stays put.
    TcxGridBandRow* own = p->BandRow();
    const bool alone = own && own->GetVisibleCount() == 1;
    // RowIndex counts the gap above a row: a column alone in visible row 2 comes back to the same
    // arrangement from gap 2 and from gap 3.
    return !(alone && (zone->RowIndex == row || zone->RowIndex == row + 1));
  }
  if (zone->RowIndex != row) return true;
  const int col = p->VisibleColIndex();
  // ColIndex names a gap too, so a column at place 1 does not move for 1, its left edge, nor for
  // 2, its right edge.
  return zone->ColIndex != col && zone->ColIndex != col + 1;
}

// Carries out the drop. The zone counts visible rows and columns while TcxGridBand::MoveColumn
// takes indexes among all of them, hidden ones included, so both are translated first. The changes
// share one update block, which the scope guard closes on each way out.
void TcxGridBandedColumnHeaderMovingObject::ChangeColumnPosition() {
  TcxGridBandedColumnContainerZone* zone = BandedZone();
  TcxGridBandedColumn* column = BandedColumn();
  if (!zone || !column || !zone->Band) return;
  TcxGridBand* band = zone->Band;
  TcxGridBandRows* rows = band->Rows();
  // The visible row at ARow as an index among all rows; the row count past the last.
  auto rowIndexOf = [rows](int ARow) {
    return ARow >= 0 && ARow < rows->GetVisibleCount() ? rows->GetVisibleItem(ARow)->Index()
                                                       : rows->Count();
  };
  TcxGridBandedTableView* view = band->GridView();
  view->BeginUpdate();
  TScopeExit end([view] { view->EndUpdate(); });
  if (zone->ItemIndex == -1) rows->Insert(rowIndexOf(zone->RowIndex));
  // Looked up anew, because an inserted row has made the visible rows be rebuilt.
  const int rowIndex = rowIndexOf(zone->RowIndex);
  int colIndex = 0;
  if (rowIndex < rows->Count()) {
    TcxGridBandRow* row = rows->Items(rowIndex);
    // A place past the last visible column becomes the row's full count, so the column lands
    // behind the hidden ones too.
    colIndex = zone->ColIndex >= 0 && zone->ColIndex < row->GetVisibleCount()
                   ? row->IndexOf(row->GetVisibleItem(zone->ColIndex))
                   : row->Count();
  }
  band->MoveColumn(column, rowIndex, colIndex);
  // The display order follows the rows.
  view->RefreshVisibleItems();
  view->SizeChanged();
}

// ---------------------------------------------------------------------------------------------
// Band moving

TcxCustomGridDragAndDropObject*
TcxGridBandHeaderMovingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridMovingObject::Init(P, AHitTest);
  // A hit test of another kind leaves Band unset, and CanDrop, CanRemove and EndDragAndDrop then
  // do nothing for it.
  if (auto* h = dynamic_cast<TcxGridBandHitTest*>(AHitTest)) {
    Band = h->Band;
    BandContainerKind = h->BandContainerKind;
  }
  return this;
}

TcxGridBandViewInfo* TcxGridBandHeaderMovingObject::BandViewInfo(TcxGridBand* ABand) {
  return BandLayout(GridView(), ABand);
}

TcxCustomGridTableItemsListBox* TcxGridBandHeaderMovingObject::GetSourceItemsListBox() {
  TcxGridTableController* c = Controller();
  auto* form =
      c ? dynamic_cast<TcxGridBandedTableCustomizationForm*>(c->CustomizationForm()) : nullptr;
  return form ? form->BandsListBox() : nullptr;
}

TObject* TcxGridBandHeaderMovingObject::GetSourceItem() { return Band; }

TcxCustomGridCellViewInfo* TcxGridBandHeaderMovingObject::GetSourceItemViewInfo() {
  // A band dragged from the form has no caption in the view to show as the source.
  if (BandContainerKind != bckHeader) return nullptr;
  TcxGridBandViewInfo* band = BandViewInfo(Band);
  return band ? band->HeaderViewInfo() : nullptr;
}

// A band can be dragged out of the captions if it is not the last visible one and either
// BandHiding is on or the customization form is open; with the form open the user can hide bands
// even when the option is off.
bool TcxGridBandHeaderMovingObject::CanRemove() {
  if (!Band || BandContainerKind == bckCustomizationForm || !Band->CanHide()) return false;
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  return view->OptionsCustomize()->BandHiding() ||
         (Controller() && Controller()->CustomizationForm());
}

bool TcxGridBandHeaderMovingObject::CanDrop() {
  if (!Band || DestBandIndex == -1) return false;
  TcxGridBands* bands = Band->Bands();
  // Bands move only within their fixed group.
  if (DestBandIndex < bands->GetFirstVisibleIndex(Band->FixedKind()) ||
      DestBandIndex > bands->GetLastVisibleIndex(Band->FixedKind()) + 1)
    return false;
  const int own = Band->VisibleIndex();
  if (own == -1) return true;
  // A hidden band may go to any place in its group; a shown one has two places that would leave it
  // where it is, its own index and the next.
  return DestBandIndex != own && DestBandIndex != own + 1;
}

// Turns DestBandIndex, a place in display order, into an index in the collection, where hidden
// bands and bands of other fixed kinds may stand in between. EndDragAndDrop calls it after CanDrop
// has checked Band and the group's limits.
int TcxGridBandHeaderMovingObject::GetDropIndex() {
  TcxGridBands* bands = Band->Bands();
  int index;
  if (DestBandIndex <= 0) index = 0;
  else if (DestBandIndex >= bands->GetVisibleCount()) index = bands->Count();
  else {
    TcxGridBand* at = bands->GetVisibleItem(DestBandIndex);
    // When the band at the drop place belongs to the next group, its collection index says nothing
    // about this group; the new index is then taken right behind the band before the place.
    index = at->FixedKind() == Band->FixedKind()
                ? at->Index()
                : bands->GetVisibleItem(DestBandIndex - 1)->Index() + 1;
  }
  // SetIndex counts places with the band already taken out. Of A, B, C, D, moving A before D gives
  // index 3 first and 2 after this step, which yields B, C, A, D.
  if (Band->Index() < index) --index;
  return index;
}

TRect TcxGridBandHeaderMovingObject::GetArrowAreaBounds(TcxGridArrowPlace) {
  TcxGridBandsViewInfo* layout = BandsLayout(GridView());
  if (!Band || !layout || layout->GetCount() == 0 || DestBandIndex == -1) return TRect();
  TcxGridBands* bands = Band->Bands();
  const int first = bands->GetFirstVisibleIndex(Band->FixedKind());
  const int last = bands->GetLastVisibleIndex(Band->FixedKind());
  // Past the group's end the arrow belongs at the last band's right edge, not at the next band's
  // left edge: the two may lie apart when the bands are scrolled. An empty group has no last band
  // and is not treated so.
  const bool pastGroup = DestBandIndex > last && last >= first;
  TRect r;
  if (!pastGroup && DestBandIndex < layout->GetCount()) {
    r = CaptionBounds(layout->GetItem(DestBandIndex));
  } else {
    // After the group's last band (or after every band): that band's right edge.
    r = CaptionBounds(
        layout->GetItem(std::min(pastGroup ? last : DestBandIndex - 1, layout->GetCount() - 1)));
    r.Left = r.Right;
  }
  return ClampArrowArea(GridView(), r, Band->FixedKind());
}

void TcxGridBandHeaderMovingObject::BeginDragAndDrop() {
  if (TcxGridTableController* c = Controller()) {
    if (auto* form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(c->CustomizationForm()))
      form->ActivatePage(form->BandsPage());
    // Told to the controller before the inherited start, so the moving band is known while the
    // drag begins.
    if (auto* banded = dynamic_cast<TcxGridBandedTableController*>(c)) banded->SetMovingBand(Band);
  }
  TcxCustomGridMovingObject::BeginDragAndDrop();
}

// Follows the mouse and keeps one destination at a time: over the form the index stays -1,
// elsewhere the bands' layout names the place. A drop is accepted if either is set; whether it
// changes anything is left to CanDrop and CanRemove.
void TcxGridBandHeaderMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxGridTableController* c = Controller();
  TcxGridTableViewInfo* layout = TableViewInfo();
  const bool onForm = layout && layout->GetHitTest(P)->GetHitTestCode() == 217;
  int index = -1;
  if (!onForm)
    if (TcxGridBandsViewInfo* layout = BandsLayout(GridView()))
      index = layout->GetBandIndexAtPos(P);
  if (onForm != DestIsCustomizationForm || index != DestBandIndex) {
    // The old feedback is taken away before the fields change, since the arrow's place is worked
    // out from DestBandIndex.
    HideFeedback();
    DestIsCustomizationForm = onForm;
    DestBandIndex = index;
  }
  Accepted = DestBandIndex != -1 || DestIsCustomizationForm;
  TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
  if (c) c->SetScrollDirection(c->GetHorzAutoScrollDirection(P));
}

// Applies the drop after the inherited clean-up. A drop on the form hides the band; one among the
// captions places it and shows it, which also brings back a hidden band. A refused drop returns
// before DoBandPosChanged, so the event comes just for real changes.
void TcxGridBandHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  if (auto* c = dynamic_cast<TcxGridBandedTableController*>(Controller()))
    c->SetMovingBand(nullptr);
  TcxCustomGridMovingObject::EndDragAndDrop(Accepted);
  if (!Accepted || !Band) return;
  auto* view = static_cast<TcxGridBandedTableView*>(GridView());
  TcxGridViewDestroyGuard guard(view);
  if (DestIsCustomizationForm) {
    if (!CanRemove()) return;
    Band->SetVisible(false);
  } else {
    if (!CanDrop()) return;
    view->BeginUpdate();
    {
      TScopeExit end([view] { view->EndUpdate(); });
      // The index is set before the band is shown, and in one update block, so a band coming from
      // the form appears at its new place at once.
      Band->SetIndex(GetDropIndex());
      Band->SetVisible(true);
    }
  }
  // Hiding or moving can run handlers that destroy the view, so the event is raised just if the
  // guard still finds it alive.
  if (guard.Alive()) view->DoBandPosChanged(Band);
}

// ---------------------------------------------------------------------------------------------
// Band sizing

TcxGridBandViewInfo* TcxGridBandSizingObject::BandViewInfo() {
  return BandLayout(GridView(), Band);
}

TcxCustomGridDragAndDropObject* TcxGridBandSizingObject::Init(const TPoint& P,
                                                              TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  if (auto* h = dynamic_cast<TcxGridBandHitTest*>(AHitTest)) Band = h->Band;
  return this;
}

int TcxGridBandSizingObject::GetCurrentSize() {
  const int size = TcxCustomGridSizingObject::GetCurrentSize();
  TcxGridBandViewInfo* band = BandViewInfo();
  if (!band) return size;
  // The limits hold for the band with its separators; the size is its content width.
  const int borders = band->SeparatorWidthOf(bLeft) + band->SeparatorWidthOf(bRight);
  // With a content width of 100 and separators of 2, the limits are applied to 102; if they raise
  // it to 120, the answer is 118.
  int width = size + borders;
  band->CheckWidth(width);
  return width - borders;
}

TRect TcxGridBandSizingObject::GetSizedObjectBounds() {
  TcxGridBandViewInfo* band = BandViewInfo();
  return band ? band->HeaderViewInfo()->Bounds : TRect();
}

void TcxGridBandSizingObject::BeginDragAndDrop() {
  // The start size is the content width, the same measure GetCurrentSize returns, so the two can
  // be compared at the end.
  if (TcxGridBandViewInfo* band = BandViewInfo()) StartSize = band->GetContentWidth();
  if (auto* c = dynamic_cast<TcxGridBandedTableController*>(Controller())) c->SetSizingBand(Band);
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

// Writes the new width when the drag was accepted and the size differs. The controller's sizing
// band stays set while ForceWidth runs, so IsBandFixedDuringSizing still holds the bands before
// it. It is cleared before the event, whose handler thus sees no sizing in progress.
void TcxGridBandSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  auto* c = dynamic_cast<TcxGridBandedTableController*>(Controller());
  const int size = GetCurrentSize();
  if (Accepted && Band && size != StartSize) {
    auto* view = static_cast<TcxGridBandedTableView*>(GridView());
    TcxGridViewDestroyGuard guard(view);
    Band->ForceWidth(size);
    // Once the view is gone neither it nor its controller may be touched, so even the sizing band
    // is left alone.
    if (!guard.Alive()) return;
    if (c) c->SetSizingBand(nullptr);
    view->DoBandSizeChanged(Band);
    return;
  }
  if (c) c->SetSizingBand(nullptr);
}
