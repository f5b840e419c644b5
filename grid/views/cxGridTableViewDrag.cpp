// The table view's drag objects: column header moving with its drag image and drop arrows, and
// the sizing of columns and rows.

#include <algorithm>
#include <cstdint>

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridTableController.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/forms/DragImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

// Runs the mouse drags of the table view: moving a column by its header and sizing a column or a
// row. An object takes its column or row from the hit test in Init, prepares in BeginDragAndDrop,
// follows the mouse in DragAndDrop and changes the view in EndDragAndDrop after an accepted drag.
// Feedback is tied to the destination: when that changes, the feedback is hidden first and then
// built again from the new state. Movers show a picture of the source and two arrows in windows of
// their own, while sizers invert a strip on the site's canvas.
IMPLEMENT_CLASS(TcxGridDragAndDropObject, TcxCustomGridDragAndDropObject)
IMPLEMENT_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
IMPLEMENT_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
IMPLEMENT_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
IMPLEMENT_CLASS_FACTORY(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
IMPLEMENT_CLASS_FACTORY(TcxGridRowSizingObject, TcxCustomGridSizingObject)

namespace {
// GetArrowPoints places the tip at the fixed offset 5, the middle of these 11 pixels, so a new
// length needs new points there too.
constexpr int cxArrowLength = 11;             // across the drop line
constexpr int cxArrowDepth = 9;               // along it
const TColor cxArrowColor = TColor(0x00FF00); // lime green

// A x B / C rounded to the nearest whole number (halves away from zero), without overflow.
int MulDivRound(int A, int B, int C) {
  // The product is held in 64 bits because two large ints can overflow 32. For 7 x 5 / 10 the sum
  // is (35 + 5) / 10 = 4, and for -7 it is (-35 - 5) / 10 = -4. C must be above zero, which
  // CalculateHotSpot ensures by turning away empty bounds.
  const int64_t p = int64_t(A) * B;
  const int64_t half = C / 2;
  return int(p >= 0 ? (p + half) / C : (p - half) / C);
}

// A click-through window showing AImage with its hot spot at the screen point P; the pixels of
// colour AMaskColor (clNone: none) are left out of it.
std::unique_ptr<TDragImageList> ShowInWindow(TBitmap* AImage, TColor AMaskColor, TPoint AHotSpot,
                                             TPoint P) {
  auto list = std::make_unique<TDragImageList>(AImage->Width(), AImage->Height());
  if (AMaskColor == clNone) list->Add(AImage, nullptr);
  else list->AddMasked(AImage, AMaskColor);
  list->SetDragImage(0, AHotSpot.X, AHotSpot.Y);
  // On failure the list is freed here and the caller gets nullptr, so the stored window pointers
  // have to be tested before use.
  if (!list->BeginDrag(nullptr, P.X, P.Y)) return nullptr;
  return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TcxGridTableController* TcxGridDragAndDropObject::Controller() const {
  // Gives nullptr when the view's controller is of another class, so callers test the result.
  return dynamic_cast<TcxGridTableController*>(GridView()->Controller());
}

TcxGridTableView* TcxGridDragAndDropObject::TableView() const {
  // The cast is unchecked: these drag objects must be created for a table view.
  return static_cast<TcxGridTableView*>(GridView());
}

TcxGridTableViewInfo* TcxGridDragAndDropObject::TableViewInfo() const {
  return dynamic_cast<TcxGridTableViewInfo*>(GridView()->ViewInfo());
}

// ---------------------------------------------------------------------------------------------
// Moving

TcxCustomGridMovingObject::TcxCustomGridMovingObject(TcxControl* AControl)
    : TcxGridDragAndDropObject(AControl) {}

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() = default;

// The points are in the coordinates of R, whose right and bottom edges lie outside the figure.
// With R = (0, 0, 11, 9) the vertical arrow has its tip at (5, 8). The mirror turns y into 0 + 9 -
// 1 - y, which puts the tip at (5, 0) and keeps the figure inside R.
std::array<TPoint, 7> TcxCustomGridMovingObject::GetArrowPoints(const TRect& R, bool AVertical,
                                                                TcxGridArrowPlace APlace) {
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  std::array<TPoint, 7> p;
  if (AVertical) {
    // Pointing down; the arrow below the drop place is its mirror image.
    p = {TPoint(L + 3, T),     TPoint(Rt - 4, T), TPoint(Rt - 4, T + 3), TPoint(Rt - 1, T + 3),
         TPoint(L + 5, B - 1), TPoint(L, T + 3),  TPoint(L + 3, T + 3)};
    if (APlace == gapRight)
      for (TPoint& q : p) q.Y = T + B - 1 - q.Y;
  } else {
    // Pointing right; the arrow right of the drop place is its mirror image.
    p = {TPoint(L + 3, T),     TPoint(L + 3, T + 3), TPoint(L, T + 3),     TPoint(L, B - 4),
         TPoint(L + 3, B - 4), TPoint(L + 3, B - 1), TPoint(Rt - 1, T + 5)};
    if (APlace == gapRight)
      for (TPoint& q : p) q.X = L + Rt - 1 - q.X;
  }
  return p;
}

// Scales the mouse's offset inside the source to the size of the image, each axis by itself. A
// press 30 pixels into a source 100 wide gives 15 in an image 50 wide; with equal sizes the offset
// stays as it is.
TPoint TcxCustomGridMovingObject::CalculateHotSpot(const TPoint& ASource, const TRect& ABounds,
                                                   TSize AImageSize) {
  // Empty source bounds have no inside to scale: the image's corner stays under the mouse.
  if (ABounds.Width() <= 0 || ABounds.Height() <= 0) return TPoint(0, 0);
  return TPoint(MulDivRound(ASource.X - ABounds.Left, AImageSize.cx, ABounds.Width()),
                MulDivRound(ASource.Y - ABounds.Top, AImageSize.cy, ABounds.Height()));
}

// Reads the size of FDragImage, so InitDragImage has to run first. Without an image the size is
// zero and the hot spot comes out as (0, 0).
TPoint TcxCustomGridMovingObject::GetHotSpot() {
  const TSize size = FDragImage ? TSize{FDragImage->Width(), FDragImage->Height()} : TSize{0, 0};
  return CalculateHotSpot(SourcePoint, GetSourceItemBounds(), size);
}

// Puts one arrow on each side of the drop area, in site coordinates. Vertical arrows are centred
// on the area's left edge, horizontal ones on its top edge. For an area with Left 100, Top 20 and
// Bottom 40, both vertical arrows span x 95 to 106, the upper one y 11 to 20 and the lower one y
// 40 to 49.
TRect TcxCustomGridMovingObject::GetArrowBounds(TcxGridArrowPlace APlace) {
  TRect area = GetArrowAreaBounds(APlace);
  if (TcxGridTableViewInfo* vi = TableViewInfo()) {
    const TRect b = vi->ClientBounds;
    // A drop place beyond the side of the client area gets its arrows at the edge instead. With a
    // client area from 0 to 400, an area at 450 is pulled back to 399, the last column of pixels
    // inside. The vertical position is not limited.
    area.Left = std::clamp(area.Left, b.Left, b.Right - 1);
    area.Right = std::clamp(area.Right, b.Left, b.Right - 1);
  }
  TRect r;
  if (GetVerticalArrows()) {
    r.Left = area.Left - cxArrowLength / 2;
    r.Right = r.Left + cxArrowLength;
    r.Top = APlace == gapLeft ? area.Top - cxArrowDepth : area.Bottom;
    r.Bottom = r.Top + cxArrowDepth;
  } else {
    r.Top = area.Top - cxArrowLength / 2;
    r.Bottom = r.Top + cxArrowLength;
    r.Left = APlace == gapLeft ? area.Left - cxArrowDepth : area.Right;
    r.Right = r.Left + cxArrowDepth;
  }
  return r;
}

// The rectangle, in site coordinates, that keeps the hot spot of the image exactly under P. It has
// no size when there is no image.
TRect TcxCustomGridMovingObject::GetDragImageBounds(const TPoint& P) {
  const int w = FDragImage ? FDragImage->Width() : 0, h = FDragImage ? FDragImage->Height() : 0;
  return TRect(P.X - HotSpot.X, P.Y - HotSpot.Y, P.X - HotSpot.X + w, P.Y - HotSpot.Y + h);
}

// A source with a cell in the view uses that cell's bounds. A source in the customization form
// uses its row in the list box. The result is an empty rectangle when neither can be found, and
// the drag then goes on without an image.
TRect TcxCustomGridMovingObject::GetSourceItemBounds() {
  if (TcxCustomGridCellViewInfo* cell = GetSourceItemViewInfo()) return cell->Bounds;
  if (IsSourceCustomizationForm())
    if (TcxCustomGridTableItemsListBox* list = GetSourceItemsListBox()) {
      const int index = list->Items()->IndexOfObject(GetSourceItem());
      if (index != -1 && Site()) {
        TRect r = list->ItemRect(index);
        // The list box has its own client coordinates, so the corner goes through the screen to
        // reach those of the site, where SourcePoint and the cells' bounds are measured.
        const TPoint tl = Site()->ScreenToClient(list->ClientToScreen(TPoint(r.Left, r.Top)));
        return TRect(tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height());
      }
    }
  return TRect();
}

// Paints the source item into a bitmap of the same size. Empty bounds leave an empty bitmap, which
// ShowDragImage refuses to show.
void TcxCustomGridMovingObject::InitDragImage() {
  const TRect bounds = GetSourceItemBounds();
  FDragImage = std::make_unique<TBitmap>();
  FDragImage->SetSize(std::max(bounds.Width(), 0), std::max(bounds.Height(), 0));
  if (FDragImage->Empty()) return;
  if (TcxCustomGridCellViewInfo* cell = GetSourceItemViewInfo()) {
    TcxCanvas canvas(FDragImage->Canvas());
    TPoint old;
    // The cell paints at its place in the view, so the origin is moved to make its top left corner
    // fall on (0, 0) of the bitmap. Without this a cell at x = 120 would be drawn outside a
    // narrower picture. The old origin is put back afterwards.
    SetWindowOrgEx(FDragImage->Canvas()->Handle(), bounds.Left, bounds.Top, &old);
    cell->Paint(&canvas);
    SetWindowOrgEx(FDragImage->Canvas()->Handle(), old.X, old.Y, nullptr);
  } else if (TcxCustomGridTableItemsListBox* list = GetSourceItemsListBox()) {
    const int index = list->Items()->IndexOfObject(GetSourceItem());
    if (index != -1)
      list->PaintItem(FDragImage->Canvas(), index,
                      TRect(0, 0, FDragImage->Width(), FDragImage->Height()), false);
  }
}

TPoint TcxCustomGridMovingObject::SiteToScreen(const TPoint& P) const {
  TcxGridSite* site = Site();
  return site && site->HandleAllocated() ? site->ClientToScreen(P) : P;
}

// The window object outlives HideDragImage, so the visible flag is tested as well as the pointer.
HWND TcxCustomGridMovingObject::DragImageWindow() const {
  return FDragImageVisible && FDragImageWindow ? FDragImageWindow->DragWindow() : nullptr;
}

HWND TcxCustomGridMovingObject::ArrowWindow(TcxGridArrowPlace APlace) const {
  return FArrowsVisible && FArrowWindows[APlace] ? FArrowWindows[APlace]->DragWindow() : nullptr;
}

// Does nothing when the arrows are already up, so a change of drop place must hide them first. A
// place that CanDrop refuses gets no arrows.
void TcxCustomGridMovingObject::ShowArrows() {
  if (FArrowsVisible || !CanDrop()) return;
  TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  const bool vertical = GetVerticalArrows();
  for (int i = 0; i < 2; ++i) {
    const auto place = TcxGridArrowPlace(i);
    const TRect r = GetArrowBounds(place);
    // The rectangle is kept in site coordinates, while the window below is placed in screen
    // coordinates.
    FArrowRects[i] = r;
    // The arrow drawn in a picture of its rectangle; what lies outside the polygon is cut away.
    TBitmap arrow;
    arrow.SetSize(r.Width(), r.Height());
    // Fuchsia is the mask colour handed to ShowInWindow, so the background filled here becomes
    // transparent. Neither the arrow's fill nor its outline may use it.
    arrow.Canvas()->Brush()->SetColor(clFuchsia);
    arrow.Canvas()->FillRect(TRect(0, 0, r.Width(), r.Height()));
    std::array<TPoint, 7> points = GetArrowPoints(r, vertical, place);
    // GetArrowPoints answers in site coordinates, but the picture begins at (0, 0).
    for (TPoint& q : points) q = TPoint(q.X - r.Left, q.Y - r.Top);
    arrow.Canvas()->Brush()->SetColor(cxArrowColor);
    arrow.Canvas()->Pen()->SetColor(clBlack);
    arrow.Canvas()->Polygon(points.data(), int(points.size()));
    FArrowWindows[i] =
        ShowInWindow(&arrow, clFuchsia, TPoint(0, 0), SiteToScreen(TPoint(r.Left, r.Top)));
  }
  // Set even if a window could not be shown, which is why ArrowWindow tests the pointer too.
  FArrowsVisible = true;
}

// Destroys the windows rather than hiding them, since ShowArrows draws new ones for the next drop
// place.
void TcxCustomGridMovingObject::HideArrows() {
  if (!FArrowsVisible) return;
  FArrowsVisible = false;
  for (auto& w : FArrowWindows) w.reset();
}

// Shows the image at the current mouse position. If its window cannot be created the flag stays
// false, so the next mouse move tries again.
void TcxCustomGridMovingObject::ShowDragImage() {
  if (FDragImageVisible || !FDragImage || FDragImage->Empty()) return;
  TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  PlaceDragImage(CurMousePos);
  if (FDragImageWindow) FDragImageWindow->ShowDragImage();
  FDragImageVisible = FDragImageWindow != nullptr;
}

// The first call creates the window and later calls move it. DragImagePos records the point so
// that DragAndDrop can skip a move to the same place.
void TcxCustomGridMovingObject::PlaceDragImage(const TPoint& P) {
  DragImagePos = P;
  FDragImageRect = GetDragImageBounds(P);
  const TPoint s = SiteToScreen(P);
  if (!FDragImageWindow) FDragImageWindow = ShowInWindow(FDragImage.get(), clNone, HotSpot, s);
  else FDragImageWindow->DragMove(s.X, s.Y);
}

// The window is kept for the next ShowDragImage and is released in EndDragAndDrop.
void TcxCustomGridMovingObject::HideDragImage() {
  if (!FDragImageVisible) return;
  FDragImageVisible = false;
  if (FDragImageWindow) FDragImageWindow->HideDragImage();
}

void TcxCustomGridMovingObject::FeedbackHiddenChanged() {
  if (FeedbackHidden()) {
    HideDragImage();
    HideArrows();
  } else {
    ShowArrows();
    ShowDragImage();
  }
}

TCursor TcxCustomGridMovingObject::GetDragAndDropCursor(bool Accepted) const {
  if (Accepted) return crDefault;
  // The cast is needed because CanRemove() is not const.
  return const_cast<TcxCustomGridMovingObject*>(this)->CanRemove() ? crcxRemove : crcxNoDrop;
}

void TcxCustomGridMovingObject::BeginDragAndDrop() {
  // The order matters: GetHotSpot scales to the size of the image, so the image must exist by
  // then. Both are ready before the base class begins the drag.
  InitDragImage();
  HotSpot = GetHotSpot();
  if (TcxGridSite* site = Site()) site->Update();
  TcxGridDragAndDropObject::BeginDragAndDrop();
}

// An image already on screen is moved at once. The last call does nothing for a visible image and
// brings up one that is still missing.
void TcxCustomGridMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxGridDragAndDropObject::DragAndDrop(P, Accepted);
  // The image's window follows the mouse.
  if (FDragImageVisible && P != DragImagePos) PlaceDragImage(P);
  if (!FeedbackHidden()) ShowDragImage();
}

void TcxCustomGridMovingObject::EndDragAndDrop(bool Accepted) {
  TcxGridDragAndDropObject::EndDragAndDrop(Accepted);
  HideDragImage();
  HideArrows();
  // The image and its window go only after both kinds of feedback are hidden.
  FDragImageWindow.reset();
  FDragImage.reset();
}

// ---------------------------------------------------------------------------------------------
// Column header moving

TcxGridColumnHeaderMovingObject::~TcxGridColumnHeaderMovingObject() = default;

// Notes the column and the kind of container it is dragged from. With a hit test of another class
// both fields stay as they were.
TcxCustomGridDragAndDropObject*
TcxGridColumnHeaderMovingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridMovingObject::Init(P, AHitTest);
  if (auto* h = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) {
    Column = h->Column;
    SourceItemContainerKind = h->ColumnContainerKind;
  }
  return this;
}

// The place among the header's cells, which differs from the column's Index() when hidden columns
// come before it. The result is -1 for a column with no cell in the header.
int TcxGridColumnHeaderMovingObject::ColumnHeaderPosition() {
  TcxGridTableViewInfo* vi = TableViewInfo();
  if (!vi || !Column) return -1;
  TcxGridHeaderViewInfo* header = vi->HeaderViewInfo();
  for (int i = 0; i < header->Count(); ++i)
    if (header->GetColumn(i) == Column) return i;
  return -1;
}

// In the group-by box the cell is found by group index, in the header by position. A column
// dragged from the customization form has no cell, so nullptr makes the callers turn to the list
// box.
TcxCustomGridCellViewInfo* TcxGridColumnHeaderMovingObject::GetSourceItemViewInfo() {
  if (SourceItemContainerKind == ckGroupByBox) {
    TcxGridTableViewInfo* vi = TableViewInfo();
    return vi && Column ? vi->GroupByBoxViewInfo()->Items(Column->GroupIndex()) : nullptr;
  }
  if (SourceItemContainerKind != ckHeader) return nullptr;
  const int position = ColumnHeaderPosition();
  return position == -1 ? nullptr : TableViewInfo()->HeaderViewInfo()->Items(position);
}

TcxCustomGridTableItemsListBox* TcxGridColumnHeaderMovingObject::GetSourceItemsListBox() {
  TcxGridTableController* c = Controller();
  return c && c->CustomizationForm() ? c->CustomizationForm()->ColumnsListBox() : nullptr;
}

TObject* TcxGridColumnHeaderMovingObject::GetSourceItem() { return Column; }

// Tells whether the column may be taken out of the container it came from. Leaving the header
// needs CanHide() and either the column hiding option or an open customization form. A column from
// the form has nothing to be removed from.
bool TcxGridColumnHeaderMovingObject::CanRemove() {
  if (!Column) return false;
  switch (SourceItemContainerKind) {
  case ckGroupByBox: return Column->CanGroup();
  case ckHeader:
    return Column->CanHide() && (TableView()->OptionsCustomize()->ColumnHiding() ||
                                 (Controller() && Controller()->CustomizationForm()));
  default: return false;
  }
}

// ItemIndex of the zone names a gap: the item before which the column would go. A column at
// position 2 touches gaps 2 and 3, so dropping it there changes nothing, while gaps 1 and 4 move
// it. Group indexes follow the same rule. Coming from the group-by box, any place in the header
// counts as new, since the drop also ungroups.
bool TcxGridColumnHeaderMovingObject::IsNewPosition() {
  if (!DestZone || !Column) return false;
  const int drop = DestZone->ItemIndex;
  if (DestItemContainerKind == ckHeader) {
    const int position = ColumnHeaderPosition();
    if (SourceItemContainerKind == ckGroupByBox || drop < position) return true;
    return drop > position + 1;
  }
  if (DestItemContainerKind == ckGroupByBox) {
    const int group = Column->GroupIndex();
    return drop < group || drop > group + 1;
  }
  return false;
}

// A hidden column may go anywhere in the header and an ungrouped one anywhere in the group-by box;
// otherwise the place must be new. Other destinations are refused, so no arrows are shown over
// them.
bool TcxGridColumnHeaderMovingObject::CanDrop() {
  if (!Column) return false;
  switch (DestItemContainerKind) {
  case ckHeader: return !Column->Visible() || IsNewPosition();
  case ckGroupByBox: return Column->GroupIndex() == -1 || IsNewPosition();
  default: return false;
  }
}

// The drop place counts visible columns, but the new index counts hidden ones too, so it is
// translated through the column standing at the drop place. A drop after the last visible column
// goes to the end of the full list.
void TcxGridColumnHeaderMovingObject::ChangeColumnPosition() {
  TcxGridTableView* view = TableView();
  const int drop = DestZone ? DestZone->ItemIndex : view->VisibleColumnCount();
  int index;
  if (drop >= view->VisibleColumnCount()) {
    index = view->ColumnCount() - 1;
  } else {
    index = view->VisibleColumns(drop)->Index();
    // Taking the column out shifts those after it one place left. With A B C D all visible,
    // dropping A before D starts from index 3 and becomes 2, giving B C A D.
    if (Column->Index() < index) --index;
  }
  view->ChangeItemIndex(Column, index);
}

// For a drop before a column the area is that column's header, whose left edge is where vertical
// arrows are centred. After the last column it is a line of no width at the header's right edge.
// With no columns the whole header is used.
TRect TcxGridColumnHeaderMovingObject::GetHeaderArrowAreaBounds(TcxGridArrowPlace) {
  TcxGridHeaderViewInfo* header = TableViewInfo()->HeaderViewInfo();
  const int count = header->Count();
  if (count == 0) return header->Bounds;
  const int drop = DestZone ? DestZone->ItemIndex : count;
  if (drop < count) return header->Items(drop)->Bounds;
  TRect r = header->Items(count - 1)->Bounds;
  r.Left = r.Right;
  return r;
}

// In an empty box the area starts where the text is indented and keeps the box's top and bottom
// offsets.
TRect TcxGridColumnHeaderMovingObject::GetGroupByBoxArrowAreaBounds() {
  TcxGridGroupByBoxViewInfo* box = TableViewInfo()->GroupByBoxViewInfo();
  const int count = box->Count();
  if (count == 0) {
    TRect r = box->Bounds;
    r.Left += TcxGridGroupByBoxViewInfo::cxTextIndent;
    r.Top += TcxGridGroupByBoxViewInfo::cxTopOffset;
    r.Bottom -= TcxGridGroupByBoxViewInfo::cxTopOffset;
    return r;
  }
  const int drop = DestZone ? DestZone->ItemIndex : count;
  if (drop >= count) {
    // After the last button: a line just right of it.
    TRect r = box->Items(count - 1)->Bounds;
    r.Left = r.Right = r.Right + 2;
    return r;
  }
  // The line stands two pixels left of the button. For a button that is not the first it also
  // reaches up by a quarter of the item height: with a height of 20 the top rises by 20 / 2 / 2 =
  // 5.
  TRect r = box->Items(drop)->Bounds;
  r.Left -= 2;
  // Up to the middle of the step from the previous button.
  if (drop > 0) r.Top -= box->GetItemHeight() / 2 / 2;
  return r;
}

TRect TcxGridColumnHeaderMovingObject::GetArrowAreaBounds(TcxGridArrowPlace APlace) {
  if (DestItemContainerKind == ckHeader) return GetHeaderArrowAreaBounds(APlace);
  if (DestItemContainerKind == ckGroupByBox) return GetGroupByBoxArrowAreaBounds();
  return TRect();
}

void TcxGridColumnHeaderMovingObject::BeginDragAndDrop() {
  // The form's page and the moving column are set before the base call, because that call measures
  // and paints the source item.
  if (TcxGridTableController* c = Controller()) {
    if (TcxGridTableCustomizationForm* form = c->CustomizationForm())
      form->ActivatePage(form->ColumnsPage());
    c->SetMovingColumn(Column);
  }
  TcxCustomGridMovingObject::BeginDragAndDrop();
}

// Finds the container and the gap under the mouse, and renews the feedback when either has
// changed. The group-by box is asked before the header. With no zone in either, the kind stays
// ckNone and the place is passed on as not accepted.
void TcxGridColumnHeaderMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxGridTableController* c = Controller();
  int kind = ckNone;
  std::unique_ptr<TcxGridColumnContainerZone> zone;
  TcxGridTableViewInfo* vi = TableViewInfo();
  if (vi && vi->GetHitTest(P)->GetHitTestCode() == 217) {
    kind = ckCustomizationForm;
  } else if (vi) {
    zone = vi->GroupByBoxViewInfo()->GetZone(P);
    if (zone) kind = ckGroupByBox;
    else {
      zone = vi->HeaderViewInfo()->GetZone(P);
      if (zone) kind = ckHeader;
    }
  }
  const bool sameZone =
      (!zone && !DestZone) ||
      (zone && DestZone && zone->IsEqual(DestZone.get()) && DestZone->IsEqual(zone.get()));
  if (kind != DestItemContainerKind || !sameZone) {
    // Arrows that are still visible would make ShowArrows return at once and stay at the old gap,
    // so they are hidden before the destination changes.
    HideFeedback();
    DestItemContainerKind = kind;
    // The zone is owned here until the next change and is still needed in EndDragAndDrop to find
    // the drop place.
    DestZone = std::move(zone);
  }
  Accepted = kind != ckNone;
  TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
  if (c) c->SetScrollDirection(c->GetHorzAutoScrollDirection(P));
}

void TcxGridColumnHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TcxGridTableController* c = Controller();
  // Cleared before the early return below, so a cancelled drag does not leave the column marked as
  // moving.
  if (c) c->SetMovingColumn(nullptr);
  TcxCustomGridMovingObject::EndDragAndDrop(Accepted);
  if (!Accepted || !Column) return;
  TcxGridTableView* view = TableView();
  // The changes below can lead to the view being destroyed, so the guard is asked before the view
  // is used again.
  TcxGridViewDestroyGuard guard(view);
  bool changed = false, groupChanged = false;
  switch (DestItemContainerKind) {
  case ckHeader:
    if (CanDrop()) {
      // The position is changed before the column is made visible, because the drop place was
      // counted in the visible columns as they stood during the drag. Showing a hidden column
      // first would shift those numbers.
      ChangeColumnPosition();
      if (SourceItemContainerKind == ckGroupByBox && Column->CanGroup()) {
        Column->SetGroupIndex(-1);
        groupChanged = true;
      }
      Column->SetVisible(true);
      changed = true;
    }
    break;
  case ckGroupByBox:
    if (CanDrop() && Column->CanGroup()) {
      const int old = Column->GroupIndex();
      int index = DestZone ? DestZone->ItemIndex : view->GroupedColumnCount();
      // As in ChangeColumnPosition, removal shifts the later groups. A column at group 0 dropped
      // in gap 2 ends at index 1.
      if (old != -1 && old < index) --index;
      Column->SetGroupIndex(index);
      if (Column->HideOnGrouping() && Column->CanHide()) Column->SetVisible(false);
      groupChanged = changed = true;
    }
    break;
  default:
    // Reached on the customization form or outside any container. A column from the header is
    // hidden and one from the group-by box is ungrouped.
    if (!CanRemove()) break;
    if (SourceItemContainerKind == ckHeader && Column->CanHide()) {
      Column->SetVisible(false);
      changed = true;
    } else if (SourceItemContainerKind == ckGroupByBox && Column->CanGroup()) {
      Column->SetGroupIndex(-1);
      // Dropped on the customization form, the column stays among the hidden ones.
      if (DestItemContainerKind != ckCustomizationForm && Column->ShowOnUngrouping() &&
          Column->WasVisibleBeforeGrouping())
        Column->SetVisible(true);
      groupChanged = changed = true;
    }
    break;
  }
  // With the view gone, nothing of it may be touched, and its controller c is left alone as well.
  if (!guard.Alive()) return;
  if (groupChanged && c) c->MakeFocusedRecordVisible();
  if (c && c->CustomizationForm()) c->CustomizationForm()->RefreshData();
  if (changed && guard.Alive()) view->DoColumnPosChanged(Column);
}

// ---------------------------------------------------------------------------------------------
// Sizing

TcxCustomGridDragAndDropObject* TcxCustomGridSizingObject::Init(const TPoint& P,
                                                                TcxCustomGridHitTest* AHitTest) {
  // The destination starts at the pressed point, so the size has not changed until the mouse
  // moves.
  TcxGridDragAndDropObject::Init(P, AHitTest);
  FDestPointX = P.X;
  FDestPointY = P.Y;
  return this;
}

void TcxCustomGridSizingObject::SetDestPointX(int Value) {
  if (Value == FDestPointX) return;
  // The mark must be taken off before the point changes. While it is visible,
  // FeedbackHiddenChanged keeps the old rectangle and would not draw at the new place.
  HideFeedback();
  FDestPointX = Value;
}

void TcxCustomGridSizingObject::SetDestPointY(int Value) {
  if (Value == FDestPointY) return;
  HideFeedback();
  FDestPointY = Value;
}

int TcxCustomGridSizingObject::GetDeltaSize() {
  return GetIsHorizontal() ? FDestPointX - SourcePoint.X : FDestPointY - SourcePoint.Y;
}

// A strip whose right side lies on the column's future right edge. With the left edge at 100 and a
// size of 80 it ends at x = 180. It begins at the header if that has a height, else at the top of
// the client area, and stops above the bottom parts.
TRect TcxCustomGridSizingObject::GetHorzSizingMarkBounds() {
  TcxGridTableViewInfo* vi = TableViewInfo();
  const int right = GetSizedObjectBounds().Left + GetCurrentSize();
  TcxGridHeaderViewInfo* header = vi->HeaderViewInfo();
  const int top = header->Height > 0 ? header->Bounds.Top : vi->GetClientBounds().Top;
  return TRect(right - GetSizingMarkWidth(), top, right,
               vi->ClientBounds.Bottom - vi->GetBottomPartsHeight());
}

TRect TcxCustomGridSizingObject::GetVertSizingMarkBounds() {
  TcxGridTableViewInfo* vi = TableViewInfo();
  const int bottom = GetSizedObjectBounds().Top + GetCurrentSize();
  return TRect(vi->ClientBounds.Left, bottom - GetSizingMarkWidth(), vi->ClientBounds.Right,
               bottom);
}

TRect TcxCustomGridSizingObject::GetSizingMarkBounds() {
  return GetIsHorizontal() ? GetHorzSizingMarkBounds() : GetVertSizingMarkBounds();
}

TCursor TcxCustomGridSizingObject::GetDragAndDropCursor(bool) const {
  return const_cast<TcxCustomGridSizingObject*>(this)->GetIsHorizontal() ? crcxHorzSize
                                                                         : crcxVertSize;
}

// The point is updated along the sizing direction before the base call, so feedback shown from
// there already uses the new size. Movement along the other axis does not disturb the mark.
void TcxCustomGridSizingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (GetIsHorizontal()) SetDestPointX(P.X);
  else SetDestPointY(P.Y);
  Accepted = true;
  TcxGridDragAndDropObject::DragAndDrop(P, Accepted);
}

// Inverting the same rectangle twice restores the pixels, so this one call both draws and erases.
// The calls must come in pairs with FMarkRect unchanged between them.
void TcxCustomGridSizingObject::DrawMark() {
  TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  site->GetActiveCanvas()->InvertRect(FMarkRect);
}

void TcxCustomGridSizingObject::FeedbackHiddenChanged() {
  if (FeedbackHidden()) {
    if (!FMarkVisible) return;
    FMarkVisible = false;
    DrawMark();
  } else {
    if (FMarkVisible || !TableViewInfo()) return;
    // The rectangle is stored when shown, and hiding inverts that stored one. Computing it again
    // on hiding could give another place and leave traces of the old mark.
    FMarkRect = GetSizingMarkBounds();
    FMarkVisible = true;
    DrawMark();
  }
}

// The cell is looked up at each call instead of being kept, and the result is nullptr when the
// column has no cell in the header.
TcxGridColumnHeaderViewInfo* TcxCustomGridColumnSizingObject::ColumnHeaderViewInfo() {
  TcxGridTableViewInfo* vi = TableViewInfo();
  if (!vi || !Column) return nullptr;
  TcxGridHeaderViewInfo* header = vi->HeaderViewInfo();
  for (int i = 0; i < header->Count(); ++i)
    if (header->GetColumn(i) == Column) return header->Items(i);
  return nullptr;
}

TcxCustomGridDragAndDropObject*
TcxCustomGridColumnSizingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  if (auto* h = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) Column = h->Column;
  return this;
}

TRect TcxCustomGridColumnSizingObject::GetSizedObjectBounds() {
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  return cell ? cell->Bounds : TRect();
}

// The mark and the final width both take their size from here, so CheckWidth applies to both
// alike.
int TcxGridColumnHorzSizingObject::GetCurrentSize() {
  int size = TcxCustomGridColumnSizingObject::GetCurrentSize();
  if (TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo()) cell->CheckWidth(size);
  return size;
}

void TcxGridColumnHorzSizingObject::BeginDragAndDrop() {
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  // EndDragAndDrop compares with this width to recognise a drag that changed nothing.
  StartSize = cell ? cell->Width() : 0;
  if (TcxGridTableController* c = Controller()) c->SetSizingColumn(Column);
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

// Turns the dragged cell width into the column's own width. If a cell is 100 wide, 85 of it the
// column's own, and is dragged to 120, the column is forced to 120 - (100 - 85) = 105. The sizing
// column is cleared on the unchanged path as well.
void TcxGridColumnHorzSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  TcxGridTableController* c = Controller();
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  const int size = GetCurrentSize();
  if (!Accepted || !cell || !Column || size == StartSize) {
    if (c) c->SetSizingColumn(nullptr);
    return;
  }
  TcxGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  // The part of the cell that is not the column's own (the first column's indent) stays.
  Column->ForceWidth(size - (cell->Width() - cell->RealWidth()));
  // The guard is asked after ForceWidth and again after SizeChanged, since the view may not
  // survive either step.
  if (!guard.Alive()) return;
  if (c) c->SetSizingColumn(nullptr);
  view->SizeChanged();
  if (guard.Alive()) view->DoColumnSizeChanged(Column);
}

// Finds the row's cell among the rows laid out at present. It gives nullptr when the row is not
// among them, for example after scrolling out of view.
TcxCustomGridRowViewInfo* TcxGridRowSizingObject::RowViewInfo() {
  TcxGridTableViewInfo* vi = TableViewInfo();
  if (!vi || !Row) return nullptr;
  TcxGridRowsViewInfo* rows = vi->RowsViewInfo();
  for (int i = 0; i < rows->Count(); ++i)
    if (rows->Items(i) && rows->Items(i)->GridRecord() == Row)
      return static_cast<TcxCustomGridRowViewInfo*>(rows->Items(i));
  return nullptr;
}

// Row is set to null when the record hit is not a grid row, and the methods below then treat the
// object as having nothing to size.
TcxCustomGridDragAndDropObject* TcxGridRowSizingObject::Init(const TPoint& P,
                                                             TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  if (auto* h = dynamic_cast<TcxGridRecordHitTest*>(AHitTest))
    Row = dynamic_cast<TcxCustomGridRow*>(h->GetGridRecord());
  return this;
}

int TcxGridRowSizingObject::GetCurrentSize() {
  // Dragging above the row's top would give a zero or negative height, so at least 1 is passed to
  // CheckRowHeight.
  int size = std::max(TcxCustomGridSizingObject::GetCurrentSize(), 1);
  if (TcxCustomGridRowViewInfo* row = RowViewInfo()) row->CheckRowHeight(size);
  return size;
}

TRect TcxGridRowSizingObject::GetSizedObjectBounds() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  return row ? row->Bounds : TRect();
}

void TcxGridRowSizingObject::BeginDragAndDrop() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  // Measured by the data height, not by the height of Bounds, and compared with the size in
  // EndDragAndDrop.
  StartSize = row ? row->GetDataHeight() : 0;
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

void TcxGridRowSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  const int size = GetCurrentSize();
  if (!Accepted || size == StartSize) return;
  // The row is looked up again at the end, and the new height is dropped if it is no longer laid
  // out.
  if (TcxCustomGridRowViewInfo* row = RowViewInfo()) row->SetRowHeight(size);
}
