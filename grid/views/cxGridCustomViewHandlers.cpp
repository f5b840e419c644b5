// The handler bases of a view (controller, painter, view data, view info and its cache, drag
// objects), its option and style objects, the view cell and the site window.
//
// Sections: handler base; view cell; controller (mouse, focus, drag, hints); painter; view info
// (MainCalculate, site visibility, cell guards); cache; options and styles; site (hook routing,
// deferred re-layout, focus). Flow of a layout: a layout record -> view LayOutInSite -> view info
// MainCalculate (site bounds, Calculate, scroll bars) -> UpdateSiteVisibility.

#include <algorithm>
#include <limits>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableView.h"
#include "grid/views/cxGridCustomView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

namespace {
// The mouse position of a view info without a window to ask.
constexpr int MaxInt = std::numeric_limits<int>::max();
} // namespace

// Runs a grid view inside its window: lays it out, paints it and turns window input into calls on
// its cells. The site receives messages and passes them to the controller, which asks the view
// info for the hit at that point and hands the event to the cell there or to the one holding the
// capture. Handlers find each other through the view. A layout raises FCalculating, which holds
// back painting, scroll bar updates and nested layouts until it ends. The painter draws content
// first and fills the background only where content has left it free. Site, cells and view info
// point at one another, so creation and destruction keep a fixed order.
IMPLEMENT_CLASS(TcxCustomGridViewCellViewInfo, TcxCustomGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridViewHandler, TcxInterfacedPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridViewData, TcxGridViewHandler)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridController, TcxGridViewHandler)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridPainter, TcxGridViewHandler)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridViewInfo, TcxGridViewHandler)
IMPLEMENT_CLASS(TcxCustomGridViewInfoCacheItem, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridViewInfoCache, TcxGridViewHandler)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridOptions, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
BEGIN_PUBLISHED(TcxCustomGridOptionsView, TcxCustomGridOptions)
  PUBLISH_PROPERTY_DEFAULT(ScrollBars, ssBoth)
END_PUBLISHED(TcxCustomGridOptionsView, TcxCustomGridOptions)
// Each bitmap is stored only when it holds a picture.
BEGIN_PUBLISHED(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
  PUBLISH_PROPERTY_EX_STORED(Background, Bitmap<Self::bbBackground>, SetBitmap<Self::bbBackground>,
                             IsBitmapStored<Self::bbBackground>)
END_PUBLISHED(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
BEGIN_PUBLISHED(TcxCustomGridViewStyles, TcxStyles)
  PUBLISH_PROPERTY(Background)
  PUBLISH_PROPERTY(StyleSheet)
END_PUBLISHED(TcxCustomGridViewStyles, TcxStyles)
IMPLEMENT_CLASS_FACTORY(TcxGridSite, TcxControl)

// ---------------------------------------------------------------------------------------------
// Handler base

TcxGridViewHandler::TcxGridViewHandler(TcxCustomGridView* AGridView)
    : TcxInterfacedPersistent(AGridView), FGridView(AGridView) {}

// These lookups go through the view at each call instead of keeping pointers, so a sibling the
// view has replaced is seen at once. Control and Site can be null, and the code below tests them.
TcxCustomGrid* TcxGridViewHandler::Control() const { return FGridView->Grid(); }
TcxCustomGridController* TcxGridViewHandler::Controller() const { return FGridView->Controller(); }
TcxCustomDataController* TcxGridViewHandler::DataController() const {
  return FGridView->DataController();
}
TcxGridSite* TcxGridViewHandler::Site() const { return FGridView->GetSite(); }
TcxCustomGridViewData* TcxGridViewHandler::ViewData() const { return FGridView->ViewData(); }
TcxCustomGridViewInfo* TcxGridViewHandler::ViewInfo() const { return FGridView->ViewInfo(); }
TcxCustomLookAndFeelPainterClass TcxGridViewHandler::LookAndFeelPainter() const {
  return FGridView->GetLookAndFeelPainter();
}
void TcxGridViewHandler::BeginUpdate() const { FGridView->BeginUpdate(); }
void TcxGridViewHandler::EndUpdate() const { FGridView->EndUpdate(); }

// ---------------------------------------------------------------------------------------------
// Text measurement of cells (it needs the view info's font height)

int TcxCustomGridCellViewInfo::GetTextHeight() {
  EnsureParams();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  TRect r = GetTextAreaBounds();
  canvas->CalculateTextRect(Text, r, GetTextFlags(false));
  return r.Height();
}

int TcxCustomGridCellViewInfo::GetTextWidth() {
  EnsureParams();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  return canvas->TextWidth(Text);
}

int TcxCustomGridCellViewInfo::GetTextCellHeight(TcxCustomGridViewInfo* AViewInfo, int AExtra) {
  EnsureParams();
  // A single line takes its height from the font, not from the text, so an empty cell is as high
  // as a filled one. Only multi-line cells measure their text.
  const int textHeight = MultiLine ? GetTextHeight() : AViewInfo->GetFontHeight(Params.Font);
  return GetCellHeight(textHeight, AExtra);
}

// ---------------------------------------------------------------------------------------------
// View cell

TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {}

TcxCustomGridViewCellViewInfo::~TcxCustomGridViewCellViewInfo() {
  // A cell freed while it holds the mouse (laid out anew while a button is down) lets the site's
  // capture go: the base destructor no longer reaches the site, and the capture would point at
  // freed memory at the next mouse message or cancel.
  SetMouseCapture(false);
  // From here on IsCellAlive answers false for this address. For a cell without a guard the call
  // changes nothing. The view info has to outlive its cells, as both lines of this destructor go
  // through it.
  FGridViewInfo->RemoveCellGuard(this);
}

TcxCustomGridView* TcxCustomGridViewCellViewInfo::GridView() const {
  return FGridViewInfo->GridView();
}

TcxCanvas* TcxCustomGridViewCellViewInfo::GetCanvas() { return FGridViewInfo->GetCanvas(); }

TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return FGridViewInfo->Site(); }

// Adds the owning view to the base test. A hit test that is not of the view kind fails the cast
// and is never this cell's.
bool TcxCustomGridViewCellViewInfo::IsHitTestMine(const TcxCustomGridHitTest* AHitTest) {
  auto* viewHitTest = dynamic_cast<const TcxCustomGridViewHitTest*>(AHitTest);
  return TcxCustomGridCellViewInfo::IsHitTestMine(AHitTest) && viewHitTest &&
         viewHitTest->GridView == GridView();
}

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  // Sets the GridView field that IsHitTestMine and the controller's IsHitTestForThisView compare.
  FGridViewInfo->InitHitTest(AHitTest);
}

void TcxCustomGridViewCellViewInfo::Invalidate() {
  if (FDestroying) return;
  // CalculateParams sets Bounds.Right, so the params must be ready before the rectangle is used.
  EnsureParams();
  GridView()->InvalidateRect(Bounds);
}

// After a layout a cell may already lie under a resting mouse, and no mouse message need follow.
// The cell is therefore given a move of its own, which makes it hot at once.
void TcxCustomGridViewCellViewInfo::AfterCalculateBounds(TRect& ABounds) {
  TcxCustomGridCellViewInfo::AfterCalculateBounds(ABounds);
  if (!TracksMouseAfterLayout() || !GetHotTrack()) return;
  // This is the position stored by UpdateMousePos when the layout began. Without a window, or at
  // design time, it is MaxInt on both axes, and the test below fails.
  const TPoint mouse = FGridViewInfo->MousePos();
  if (!PtInRect(ABounds, mouse)) return;
  TcxCustomGridHitTest* hitTest = GetHitTestInstance(GetHitTestClass(), mouse);
  InitHitTest(hitTest);
  MouseMove(hitTest, TShiftState());
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  // The state is brought up to date first and the hint second. Calling ShowHint on every move
  // costs little, as it returns early while text and cell stay the same.
  const bool result = TcxCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
  if (HasHint()) {
    AnsiString text;
    TRect textArea;
    bool multiLine = false;
    if (NeedShowHint(AHitTest->Pos, text, textArea, multiLine))
      GridView()->Controller()->ShowHint(GetHintBounds(), textArea, Params.Font, multiLine, text);
    else GridView()->Controller()->HideHint();
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Controller

TcxCustomGridController::TcxCustomGridController(TcxCustomGridView* AGridView)
    : TcxGridViewHandler(AGridView) {}

// Also ends the mouse tracking, which would otherwise go on referring to a destroyed controller.
TcxCustomGridController::~TcxCustomGridController() { HideHint(); }

void TcxCustomGridController::MouseLeave() { HideHint(); }

// Counterpart of BeforePaint: drag feedback is put back once content and background are drawn and
// the clip region is restored.
void TcxCustomGridController::AfterPaint() {
  if (IsDragging())
    if (TcxCustomGridDragAndDropObject* object = GetDragAndDropObject()) object->ShowFeedback();
}

// Takes the drag feedback off before anything is drawn, so that the paint does not mix with it.
void TcxCustomGridController::BeforePaint() {
  if (IsDragging())
    if (TcxCustomGridDragAndDropObject* object = GetDragAndDropObject()) object->HideFeedback();
}

bool TcxCustomGridController::IsHitTestForThisView(const TcxCustomGridHitTest* AHitTest) {
  auto* viewHitTest = dynamic_cast<const TcxCustomGridViewHitTest*>(AHitTest);
  // A hit test that belongs to no view is accepted, and so is null; only one marked with another
  // view is refused.
  return !viewHitTest || viewHitTest->GridView == GridView();
}

bool TcxCustomGridController::IsDesignHitTest(const TcxCustomGridHitTest* AHitTest) {
  return AHitTest && AHitTest->DragAndDropObjectClass();
}

void TcxCustomGridController::FocusedViewDeactivated() {
  // Called first, while the site still has its parent and window.
  BeforeKillFocus();
  GridView()->SetTabStop(false);
  // A hidden view's site may have been parked to keep the focus, see DoUpdateSiteVisibility. Now
  // that the view is no longer the focused one, its site can leave the window.
  if (!GridView()->IsVisible())
    if (TcxGridSite* site = Site()) site->SetParent(nullptr);
}

void TcxCustomGridController::FocusedViewActivated() {
  GridView()->SetTabStop(true);
  // Gives the site its parent before the focus test below, which requires one.
  ViewInfo()->UpdateSiteVisibility(true);
  TcxGridSite* site = Site();
  TcxCustomGrid* grid = Control();
  // The window focus moves only if the grid already has it, so activating a view in code does not
  // take the focus from another control.
  if (grid && grid->IsFocused() && site && site->Parent() && site->CanFocusInForm())
    site->SetFocus();
  if (TcxCustomGridView* master = GridView()->GetMasterView())
    master->Controller()->DetailFocused(GridView());
}

void TcxCustomGridController::ControlFocusChanged() { ViewInfo()->ControlFocusChanged(); }

TCursor TcxCustomGridController::GetCursor(int X, int Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  // crDefault doubles as no opinion: the site then asks its inherited method for a cursor.
  return hitTest && IsHitTestForThisView(hitTest) ? hitTest->Cursor() : crDefault;
}

bool TcxCustomGridController::StartDragAndDrop(const TPoint& P) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(P);
  if (!hitTest || !IsHitTestForThisView(hitTest)) return false;
  const TcxDragAndDropObjectClass cls = hitTest->DragAndDropObjectClass();
  if (!cls) return false;
  // The class must be set before the object is asked for, because GetDragAndDropObject returns
  // null while the site has no class.
  SetDragAndDropObjectClass(cls);
  if (auto* object = GetDragAndDropObject()) object->Init(P, hitTest);
  return true;
}

TClass TcxCustomGridController::GetHintWindowClass() {
  TClass cls = Application ? Application->HintWindowClass() : nullptr;
  return cls ? cls : THintWindow::StaticClass();
}

void TcxCustomGridController::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // Set before the cell is called, so code reached from the press can already tell a double click.
  FIsDoubleClick = AShift.Contains(ssDouble);
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  // Unlike moves and releases, a press goes to the cell under the mouse even if another cell holds
  // the capture.
  if (hitTest && hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, AButton, AShift);
}

void TcxCustomGridController::MouseMove(TShiftState AShift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  // A captured cell gets the move wherever the mouse is, with a hit test that may be null or
  // belong to another cell. Cells find out through IsHitTestMine.
  if (TcxCustomGridCellViewInfo* captured = GetMouseCaptureCell())
    captured->MouseMove(hitTest, AShift);
  else if (hitTest && hitTest->ViewInfo) hitTest->ViewInfo->MouseMove(hitTest, AShift);
}

void TcxCustomGridController::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTestAt(X, Y);
  // The release returns to the captured cell even when the mouse is elsewhere. Whether it clicks
  // depends on the state the last move left: off the cell that is hot, not pressed.
  if (TcxCustomGridCellViewInfo* captured = GetMouseCaptureCell())
    captured->MouseUp(hitTest, AButton, AShift);
  else if (hitTest && hitTest->ViewInfo) hitTest->ViewInfo->MouseUp(hitTest, AButton, AShift);
}

TcxCustomGridDragAndDropObject* TcxCustomGridController::GetDragAndDropObject() {
  TcxGridSite* site = Site();
  if (!site || !site->DragAndDropObjectClass()) return nullptr;
  return dynamic_cast<TcxCustomGridDragAndDropObject*>(site->GetDragAndDropObject());
}

bool TcxCustomGridController::IsDragging() {
  TcxGridSite* site = Site();
  return site && site->DragAndDropState() == ddsInProcess;
}

TcxCustomGridCellViewInfo* TcxCustomGridController::GetMouseCaptureCell() {
  TcxGridSite* site = Site();
  // The capture object can be something other than a cell; the cast then gives null and the mouse
  // is handled by position.
  return site ? dynamic_cast<TcxCustomGridCellViewInfo*>(site->MouseCaptureObject()) : nullptr;
}

void TcxCustomGridController::SetDragAndDropObjectClass(TcxDragAndDropObjectClass AClass) {
  if (TcxGridSite* site = Site()) site->SetDragAndDropObjectClass(AClass);
}

void TcxCustomGridController::SetScrollBarInfo(TScrollBarKind AKind, int AMin, int AMax, int AStep,
                                               int APage, int APosition, bool AAllowShow,
                                               bool AAllowHide) {
  if (TcxGridSite* site = Site())
    site->SetScrollBarInfo(AKind, AMin, AMax, AStep, APage, APosition, AAllowShow, AAllowHide);
}

void TcxCustomGridController::UpdateScrollBars() {
  if (TcxGridSite* site = Site()) site->UpdateScrollBars();
}

void TcxCustomGridController::ShowHint(const TRect& ACellBounds, const TRect& ATextArea,
                                       TFont* AFont, bool AMultiLine, const AnsiString& AText) {
  TcxGridSite* site = Site();
  if (!site) return;
  if (FHintWindow) {
    // Same text and same cell: the window stays up untouched, which avoids flicker while the mouse
    // moves within the cell.
    if (AText == FHintText && ACellBounds == FHintCellBounds) return;
    EndMouseTracking(this);
  } else {
    // Made without an owner, so FHintWindow alone frees it. The class has to descend from
    // THintWindow, since the cast below is not checked.
    TObject* made =
        TClassRef<THintWindow, TComponent>(GetHintWindowClass()).Create(nullptr).release();
    FHintWindow.reset(static_cast<THintWindow*>(made));
    if (Application) FHintWindow->SetColor(Application->HintColor());
  }
  FHintCellBounds = ACellBounds;
  FHintText = AText;
  // The font must be in place before CalcHintRect, which measures with the window's canvas.
  if (AFont) FHintWindow->Canvas()->Font()->Assign(AFont);
  // Multi-line text wraps at the width of the text area; any other text gets practically unlimited
  // width and stays on one line.
  TRect r = FHintWindow->CalcHintRect(AMultiLine ? ATextArea.Width() : MaxInt, AText);
  // Example: a measured 106 by 18 becomes 100 by 16. With the text area at screen point 250, 130
  // the rectangle is then 250, 130, 350, 146.
  r.Right -= 6;
  r.Bottom -= 2;
  const TPoint origin = site->ClientToScreen(TPoint(ATextArea.Left, ATextArea.Top));
  r = TRect(origin.X, origin.Y, origin.X + r.Width(), origin.Y + r.Height());
  // Finds how far the client area lies inside the window, so the hint's text lands on the cell's
  // text. With an offset of 1 both dx and dy are 3, and 250, 130, 350, 146 grows to 247, 127, 353,
  // 149.
  const TPoint clientOrigin = FHintWindow->ClientToScreen(TPoint(0, 0));
  const int dx = clientOrigin.X - FHintWindow->Left() + 2;
  const int dy = clientOrigin.Y - FHintWindow->Top() + 2;
  r = TRect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy);
  TRect work;
  GetMonitorWorkArea(TPoint(r.Left, r.Top), work);
  // Past the left or top edge of the work area the hint is moved and keeps its size: -20 to 86
  // becomes 0 to 106. Past the right or bottom edge it is cut instead.
  if (r.Left < work.Left) r = TRect(work.Left, r.Top, work.Left + r.Width(), r.Bottom);
  if (r.Top < work.Top) r = TRect(r.Left, work.Top, r.Right, work.Top + r.Height());
  r.Right = std::min(r.Right, work.Right);
  r.Bottom = std::min(r.Bottom, work.Bottom);
  r.Bottom -= 4;
  FHintWindow->ActivateHint(r, AText);
  // Watches the cell, not the hint window: when the mouse leaves these bounds, MouseLeave hides
  // the hint.
  BeginMouseTracking(site, ACellBounds, this);
}

// May be called with no hint up. Tracking ends before the window goes, and clearing text and
// bounds leaves no trace of the old cell.
void TcxCustomGridController::HideHint() {
  EndMouseTracking(this);
  FHintWindow.reset();
  FHintText = AnsiString();
  FHintCellBounds = TRect();
}

// ---------------------------------------------------------------------------------------------
// Painter

TcxCustomGridPainter::~TcxCustomGridPainter() = default;

TcxCanvas* TcxCustomGridPainter::GetCanvas() const { return ViewInfo()->GetCanvas(); }

// For content that covers its rectangle completely. It works only between BeforePaint and
// DrawBackground, as no background region exists at other times.
void TcxCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (FBackgroundRegion) FBackgroundRegion->Combine(TcxRegion(R), roSubtract);
}

void TcxCustomGridPainter::Paint() {
  BeforePaint();
  // Declared after BeforePaint has succeeded: if PaintContent throws, the background, the clip
  // region and the drag feedback are still dealt with.
  TScopeExit after([this] { AfterPaint(); });
  PaintContent();
}

void TcxCustomGridPainter::BeforePaint() {
  Controller()->BeforePaint();
  // Painting content narrows the clip region, since each cell can exclude its own rectangle, so
  // the region is kept here for AfterPaint to put back.
  FSavedClipRegion = GetCanvas()->GetClipRegion();
  // Starts as the whole client area; ExcludeFromBackground cuts pieces out of it.
  FBackgroundRegion = std::make_unique<TcxRegion>(ViewInfo()->ClientBounds);
}

void TcxCustomGridPainter::AfterPaint() {
  DrawBackground();
  // Must precede the controller's call: DrawBackground leaves the client area excluded, and drag
  // feedback drawn now would be clipped away. The move also empties the field for the next paint.
  if (FSavedClipRegion) GetCanvas()->SetClipRegion(std::move(FSavedClipRegion), roSet);
  Controller()->AfterPaint();
}

void TcxCustomGridPainter::DrawBackground() {
  TcxCanvas* canvas = GetCanvas();
  TcxCustomGridViewInfo* viewInfo = ViewInfo();
  if (FBackgroundRegion) {
    if (TBitmap* bitmap = viewInfo->GetBackgroundBitmap()) {
      // A copy of the current clip is held so that it can be set again after the fill.
      // Intersecting limits the fill to free areas: with a client area of 200 by 100 and a top row
      // 20 high excluded, only y from 20 to 99 is painted.
      std::unique_ptr<TcxRegion> clip = canvas->GetClipRegion();
      canvas->SetClipRegion(FBackgroundRegion.get(), roIntersect);
      canvas->FillRectWithBitmap(viewInfo->ClientBounds, bitmap);
      canvas->SetClipRegion(std::move(clip), roSet);
    } else {
      std::unique_ptr<TcxRegion> clip = canvas->GetClipRegion();
      canvas->SetClipRegion(FBackgroundRegion.get(), roIntersect);
      canvas->SetBrushColor(viewInfo->GetBackgroundColor());
      canvas->FillRect(viewInfo->ClientBounds);
      canvas->SetClipRegion(std::move(clip), roSet);
    }
  }
  // Closes the period in which ExcludeFromBackground has an effect.
  FBackgroundRegion.reset();
  canvas->ExcludeClipRect(viewInfo->ClientBounds);
}

void TcxCustomGridPainter::DrawFocusRect(const TRect& R, bool AHideFocusRect) {
  TcxCanvas* canvas = GetCanvas();
  // A focused view gets the system's focus rectangle. Otherwise, unless the caller wants none, an
  // inverted frame one pixel wide marks the place.
  if (GridView()->IsFocused()) {
    canvas->DrawFocusRect(R);
    return;
  }
  if (AHideFocusRect) return;
  canvas->InvertRect(TRect(R.Left, R.Top, R.Right, R.Top + 1));
  canvas->InvertRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  // The sides start one pixel below the top line and end one above the bottom line. A corner
  // inverted twice would return to its old colour: for 0, 0, 50, 20 the left side is 0, 1, 1, 19.
  canvas->InvertRect(TRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
  canvas->InvertRect(TRect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
}

void TcxCustomGridPainter::InvalidateAll() {
  if (TcxGridSite* site = Site()) site->Invalidate();
}

void TcxCustomGridPainter::InvalidateRect(const TRect& R) {
  if (TcxGridSite* site = Site()) site->InvalidateRect(R, false);
}

// ---------------------------------------------------------------------------------------------
// View info

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* AGridView)
    : TcxGridViewHandler(AGridView), FMousePos(MaxInt, MaxInt) {}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo() = default;

void TcxCustomGridViewInfo::Initialize() {
  // The site comes first, because the view infos reach their canvas and control through it.
  FSite = GetSiteClass().Create(this);
  CreateViewInfos();
}

void TcxCustomGridViewInfo::Finalize() {
  // The cells go while the site still exists, since their destructor may release its mouse
  // capture.
  DestroyViewInfos(false);
  // The site may hold the focus or a capture: it goes first while the view info is whole.
  FSite.reset();
}

void TcxCustomGridViewInfo::RecreateViewInfos() {
  // The site survives this, unlike in Finalize; only the cells are replaced, and the content
  // bounds have to be assigned anew.
  FContentBoundsAssigned = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

TcxGridSiteClass TcxCustomGridViewInfo::GetSiteClass() {
  return TcxGridSiteClass::Of<TcxGridSite>();
}

// Must run before the cells are laid out: their AfterCalculateBounds reads this position for hot
// tracking.
void TcxCustomGridViewInfo::BeforeCalculate() { UpdateMousePos(); }

void TcxCustomGridViewInfo::AfterCalculate() {
  // A view laid out within a master leaves its scroll bars alone, at whatever depth of the chain
  // that happens.
  if (!IsLaidOutByMasterChain()) Controller()->UpdateScrollBars();
}

void TcxCustomGridViewInfo::CalculateHeight(const TPoint&, int& AHeight, bool&) {
  // The visible horizontal bar takes room below the content, so the view asks for that much more
  // height.
  if (FSite && FSite->HScrollBarVisible()) AHeight += GetSystemScrollBarSize().cy;
}

void TcxCustomGridViewInfo::CalculateWidth(const TPoint& AMaxSize, int& AWidth) {
  if (FSite && FSite->VScrollBarVisible()) AWidth += GetSystemScrollBarSize().cx;
  // The limit applies after the bar is added: content of 300 plus a bar of 17 under a maximum of
  // 310 gives 310.
  AWidth = std::min(AWidth, AMaxSize.X);
}

// False while this view is laid out or its site is being shown or hidden. BoundsChanged asks it of
// the view and all its masters before it starts a layout.
bool TcxCustomGridViewInfo::CanRecalculate() const {
  return !FCalculating && !FUpdatingSiteVisibility;
}

TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxCustomGridBackgroundBitmaps::bbBackground);
}

TColor TcxCustomGridViewInfo::GetBackgroundColor() {
  TcxViewStyleParams params;
  GridView()->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr,
                                      params);
  return params.Color;
}

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest))
    viewHitTest->GridView = GridView();
}

// Knows no cells, so it reports an empty hit that carries only the view; the result here is never
// null.
TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& P) {
  TcxCustomGridHitTest* hitTest = GetHitTestInstance<TcxGridViewNoneHitTest>(P);
  InitHitTest(hitTest);
  return hitTest;
}

// Usable only between Initialize and Finalize, as the site is not tested.
TcxCanvas* TcxCustomGridViewInfo::GetCanvas() const { return FSite->GetActiveCanvas(); }

int TcxCustomGridViewInfo::GetFontHeight(TFont* AFont) const {
  return GetCanvas()->GetFontHeight(AFont);
}

void TcxCustomGridViewInfo::MainCalculate(const TRect& R) {
  // A layout asked for from within a layout is dropped, not queued.
  if (FCalculating) return;
  BeforeCalculate();
  {
    // However the layout ends: the flag comes down, the scroll bars and the site's visibility
    // are brought up to date, and an exception passes on.
    TScopeExit after([this] {
      // Lowered before the two calls below, because the site ignores scroll bar updates while the
      // view info is calculating.
      FCalculating = false;
      AfterCalculate();
      UpdateSiteVisibility(true);
    });
    FCalculating = true;
    // Resizing the site can reach BoundsChanged, which would start another layout. The raised flag
    // makes CanRecalculate false and prevents that.
    FSite->SetBoundsRect(R);
    // Read only after the bounds are set, as the client area follows from them and Calculate works
    // within it.
    FSite->GetClientBounds(ClientBounds);
    Calculate();
  }
}

void TcxCustomGridViewInfo::Recalculate() { MainCalculate(FSite->BoundsRect()); }

TWinControl* TcxCustomGridViewInfo::GetSiteParent() const {
  // A detail's site lives inside its master's site; only a view without a master sits directly in
  // the grid.
  if (TcxCustomGridView* master = GridView()->GetMasterView()) return master->GetSite();
  return GridView()->Grid();
}

bool TcxCustomGridViewInfo::IsLaidOutByMasterChain() const {
  // The walk starts with this view itself, so one view laid out by its master makes the answer
  // true for everything nested in it.
  for (TcxCustomGridView* view = GridView(); view; view = view->GetMasterView())
    if (view->ViewInfo()->IsLaidOutByMaster()) return true;
  return false;
}

void TcxCustomGridViewInfo::UpdateMousePos() {
  TcxCustomGrid* grid = GridView()->Grid();
  // At design time the position stays out of reach, so a layout there never turns a cell hot.
  const bool designing = grid && grid->ComponentState().Contains(csDesigning);
  if (FSite && FSite->HandleAllocated() && !designing)
    FMousePos = FSite->ScreenToClient(GetMouseCursorPos());
  else FMousePos = TPoint(MaxInt, MaxInt);
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool AVisibleIfPossible) {
  if (IsLaidOutByMasterChain() || FSizing) return;
  // Changing the parent can resize the site. While this flag is up, CanRecalculate is false and no
  // layout starts from inside this step.
  FUpdatingSiteVisibility = true;
  TScopeExit done([this] { FUpdatingSiteVisibility = false; });
  DoUpdateSiteVisibility(AVisibleIfPossible, GridView()->IsVisible());
}

// A site is shown by giving it a parent and hidden by taking the parent away. The exception is a
// site through which the focus runs: it is moved aside instead, because a window without its
// parent would lose the focus.
void TcxCustomGridViewInfo::DoUpdateSiteVisibility(bool AVisibleIfPossible, bool AViewVisible) {
  UpdateMousePos();
  if (!FSite) return;
  if (AVisibleIfPossible && AViewVisible) {
    FSite->SetParent(GetSiteParent());
    return;
  }
  TcxCustomGridView* view = GridView();
  TcxCustomGrid* grid = view->Grid();
  if (grid && !view->GetIsDestroying() && FSite->Parent()) {
    TcxCustomGridView* focused = grid->FocusedView();
    TcxGridSite* focusedSite = focused ? focused->GetSite() : nullptr;
    // The focus may also sit deeper, in the site of a focused detail nested inside this one;
    // removing this site would take that one along.
    const bool holdsFocus = FSite->Focused() || (focusedSite && focusedSite != FSite.get() &&
                                                 FSite->ContainsControl(focusedSite));
    if (holdsFocus) {
      FSite->SetLeft(cxGridSiteParkingLeft);
      return;
    }
  }
  FSite->SetParent(nullptr);
}

// Code that calls out while using a cell can register it here first and ask IsCellAlive
// afterwards. The list does not own the cells; a dying view cell removes itself.
void TcxCustomGridViewInfo::AddCellGuard(TcxCustomGridCellViewInfo* ACell) {
  FLiveCells.push_back(ACell);
}

bool TcxCustomGridViewInfo::IsCellAlive(TcxCustomGridCellViewInfo* ACell) const {
  // Compares addresses only and never looks into the cell, so the pointer asked about may already
  // be freed.
  return std::find(FLiveCells.begin(), FLiveCells.end(), ACell) != FLiveCells.end();
}

void TcxCustomGridViewInfo::RemoveCellGuard(TcxCustomGridCellViewInfo* ACell) {
  // Removes every entry of the cell, so one that was registered twice is gone after a single call.
  FLiveCells.erase(std::remove(FLiveCells.begin(), FLiveCells.end(), ACell), FLiveCells.end());
}

// ---------------------------------------------------------------------------------------------
// View info cache

TcxCustomGridViewInfoCache::~TcxCustomGridViewInfoCache() = default;

std::unique_ptr<TcxCustomGridViewInfoCacheItem> TcxCustomGridViewInfoCache::CreateItem(int AIndex) {
  return std::make_unique<TcxCustomGridViewInfoCacheItem>(this, AIndex);
}

void TcxCustomGridViewInfoCache::ResetSizes(bool AMasterSizesKept) {
  // Clearing sizes can lead back here; the nested call returns and the outer one finishes the
  // work.
  if (FResetting) return;
  FResetting = true;
  TScopeExit done([this] { FResetting = false; });
  // Counts by index because items may be added to FMade meanwhile, which would invalidate an
  // iterator.
  for (size_t i = 0; i < FMade.size(); ++i) FMade[i]->UnassignValues(AMasterSizesKept);
  if (AMasterSizesKept) return;
  TcxCustomGridView* detail = GridView();
  // A detail's size counts in the row that shows it, so that row's item is reset in each master on
  // the way up. For a detail in row 3 of a master that itself sits in row 1 of the top view, items
  // 3 and 1 are reset.
  for (TcxCustomGridView* master = detail->GetMasterView(); master;
       detail = master, master = master->GetMasterView()) {
    const int row = detail->GetMasterRowIndex();
    // A negative row means no row is known; it is skipped and the climb goes on. GetItem makes the
    // item if it is not there yet.
    if (row >= 0) master->ViewInfoCache()->GetItem(row)->UnassignValues(false);
  }
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::Items(int Index) const {
  // Only looks: a row without an item, or an index out of range, gives null. GetItem is the one
  // that creates.
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetItem(int Index) {
  if (Index < 0) throw EListError("TcxCustomGridViewInfoCache.GetItem: index " + IntToStr(Index));
  // Grows the table as needed: with a count of 2, asking for index 5 makes it six long, with the
  // new slots null until used.
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  if (!FItems[size_t(Index)]) {
    std::unique_ptr<TcxCustomGridViewInfoCacheItem> item = CreateItem(Index);
    if (!item) return nullptr;
    FMade.reserve(FMade.size() + 1); // a failure leaves the slot null, the item freed
    // FItems finds items by index without owning them, while FMade owns those that exist. An entry
    // in one needs its partner in the other.
    FItems[size_t(Index)] = item.get();
    FMade.push_back(std::move(item));
  }
  return FItems[size_t(Index)];
}

// Drops all items, even when the count stays the same. Only slots that were filled are reset, so
// with a million rows and 30 items made, 30 slots are touched.
void TcxCustomGridViewInfoCache::SetCount(int Value) {
  // Has to come before FMade is cleared, since the indexes are read from the items themselves.
  for (const auto& item : FMade) FItems[size_t(item->Index())] = nullptr;
  FMade.clear();
  FItems.resize(size_t(std::max(Value, 0)));
}

void TcxCustomGridViewInfoCache::Clear() {
  // The table goes before the items, so it never holds pointers to freed ones.
  FItems.clear();
  FMade.clear();
}

// ---------------------------------------------------------------------------------------------
// Drag and drop objects

TcxCustomGridDragAndDropObject*
TcxCustomGridDragAndDropObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  (void)AHitTest;
  SourcePoint = P;
  return this;
}

TcxGridSite* TcxCustomGridDragAndDropObject::Site() const {
  return dynamic_cast<TcxGridSite*>(Control());
}

TcxCustomGridView* TcxCustomGridDragAndDropObject::GridView() const {
  TcxGridSite* site = Site();
  return site ? site->GridView() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Options and styles

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* AGridView) : FGridView(AGridView) {
  // The view keeps a pointer to each options object until the destructor takes it back, so the
  // view must outlive its options.
  FGridView->RegisterOptions(this);
}

TcxCustomGridOptions::~TcxCustomGridOptions() { FGridView->UnregisterOptions(this); }

void TcxCustomGridOptions::Assign(TPersistent* Source) {
  // Ends the chain of Assign calls: derived classes copy their fields and then come here. Another
  // options object is accepted quietly, while a foreign source goes to TPersistent, which raises
  // an error.
  if (dynamic_cast<TcxCustomGridOptions*>(Source)) return;
  TPersistent::Assign(Source);
}

TcxCustomLookAndFeelPainterClass TcxCustomGridOptions::LookAndFeelPainter() const {
  return FGridView->GetLookAndFeelPainter();
}

void TcxCustomGridOptions::LayoutChanged() { FGridView->LayoutChanged(true); }

void TcxCustomGridOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridOptionsView*>(Source))
    SetScrollBars(source->ScrollBars());
  TcxCustomGridOptions::Assign(Source);
}

TScrollStyle TcxCustomGridOptionsView::ScrollBars() const {
  // The value is kept by the site and not here, so reading or setting it requires an existing
  // site.
  return GridView()->GetSite()->ScrollBars();
}

void TcxCustomGridOptionsView::SetScrollBars(TScrollStyle Value) {
  GridView()->GetSite()->SetScrollBars(Value);
}

TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() = default;

void TcxCustomGridBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(Source))
    SetBackground(source->Background());
  TcxCustomGridOptions::Assign(Source);
}

// Makes the bitmap on first request, so the result is never null, only possibly empty. Bitmaps are
// held by pointer, so those handed out stay valid when the list grows.
TBitmap* TcxCustomGridBackgroundBitmaps::GetValue(int AIndex) {
  if (AIndex >= int(FBitmaps.size())) FBitmaps.resize(size_t(AIndex) + 1);
  auto& slot = FBitmaps[size_t(AIndex)];
  if (!slot) {
    slot = std::make_unique<TBitmap>();
    // Any later change to the picture, also one made directly on the returned bitmap, lays the
    // view out again.
    slot->SetOnChange(MakeEvent<&TcxCustomGridBackgroundBitmaps::BitmapChanged>(this));
  }
  return slot.get();
}

void TcxCustomGridBackgroundBitmaps::SetValue(int AIndex, TBitmap* ABitmap) {
  // The content is assigned and the object kept, so its change event stays connected.
  GetValue(AIndex)->Assign(ABitmap);
}

void TcxCustomGridBackgroundBitmaps::BitmapChanged(TObject*) { LayoutChanged(); }

int TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) {
  // -1 means that the bitmap has no counterpart among the styles, and GetDefaultBitmap then
  // returns null.
  return AIndex == bbBackground ? TcxCustomGridViewStyles::vsBackground : -1;
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetDefaultBitmap(int AIndex) {
  const int styleIndex = GetBitmapStyleIndex(AIndex);
  return styleIndex == -1 ? nullptr : GridView()->Styles()->GetBitmap(styleIndex);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(int AIndex) {
  TBitmap* own = GetValue(AIndex);
  // The view's own picture wins; an empty one gives way to the bitmap of the matching style. The
  // result can be null, and painting then falls back on the background colour.
  return own->Empty() ? GetDefaultBitmap(AIndex) : own;
}

void TcxCustomGridViewStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridViewStyles*>(Source))
    SetBackground(source->Background());
}

TcxCustomGridView* TcxCustomGridViewStyles::GetGridView() {
  return ClassCast<TcxCustomGridView>(GetOwner());
}

void TcxCustomGridViewStyles::Changed(int AIndex) {
  TcxStyles::Changed(AIndex);
  // A style may bring another font, and cell heights depend on fonts, so a repaint alone would not
  // do.
  if (TcxCustomGridView* view = GetGridView()) view->SizeChanged(false, false);
}

void TcxCustomGridViewStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                   TcxViewStyleParams& AParams) {
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxCustomGridView* view = GetGridView();
  if (!view) return;
  // The font comes from the grid, or from the site's canvas if there is no grid. With neither, the
  // inherited default stays.
  if (TcxControl* control = view->Control()) AParams.Font = control->Font();
  else if (TcxGridSite* site = view->GetSite()) AParams.Font = site->GetActiveCanvas()->Font();
  AParams.TextColor = clWindowText;
  // Only the background takes its colour from the look and feel; other indexes keep what the
  // inherited method set.
  if (AIndex == vsBackground) AParams.Color = view->GetLookAndFeelPainter()->DefaultContentColor();
}

// ---------------------------------------------------------------------------------------------
// Site

TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* AViewInfo)
    : TcxControl(nullptr), FViewInfo(AViewInfo) {
  SetControlStyle(ControlStyle() + csNoDesignVisible);
  // Arrow keys and characters are wanted by the site itself, as the controller handles them.
  SetKeys(TcxControlKeys{cxkArrows, cxkChars});
  SetParentColor(false);
}

TcxCustomGridView* TcxGridSite::GridView() const { return FViewInfo->GridView(); }
TcxCustomGridController* TcxGridSite::Controller() const { return GridView()->Controller(); }
TcxCustomGrid* TcxGridSite::Grid() const { return GridView()->Grid(); }

void TcxGridSite::Paint() {
  if (FViewInfo->IsCalculating() || IsParked()) return;
  // Records whose recalculation waits are drawn as they are now (a paint not asked for by
  // WM_PAINT).
  if (auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView())) {
    view->RecalculateHeldRecords();
    // Asked a second time, because the recalculation just done may have started a layout or parked
    // the site.
    if (FViewInfo->IsCalculating() || IsParked()) return;
  }
  GridView()->Painter()->Paint();
}

void TcxGridSite::WndProc(TMessage& Message) {
  if (Message.Msg == CXM_GRIDSITERELAYOUT) {
    // Every further request waiting for this window is dropped: one re-layout serves them all.
    MSG pending;
    // The handle is tested on each turn, and only this window's requests of this one message are
    // removed.
    while (HandleAllocated() &&
           PeekMessage(&pending, Handle(), CXM_GRIDSITERELAYOUT, CXM_GRIDSITERELAYOUT, PM_REMOVE)) {
    }
    // This is the layout BoundsChanged had to put off. The message ends here and reaches neither
    // the controller nor the inherited handler.
    GridView()->SiteSizeChanged(true, true);
    return;
  }
  // Records whose recalculation waits (a paint asked for while a key is handled) are
  // recalculated, and their rectangles invalidated, before the paint takes the update region.
  if (Message.Msg == WM_PAINT)
    if (auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView()))
      view->RecalculateHeldRecords();
  // The window still holds the focus while it is told it loses it: FocusChanged and IsFocused
  // answer for after the loss.
  TRestoreOnExit<bool> losing(FLosingFocus);
  // Set for each message, so one handled inside WM_KILLFOCUS has its own value, and the outer one
  // returns when it ends.
  FLosingFocus = Message.Msg == WM_KILLFOCUS;
  Controller()->WndProc(Message);
  TcxControl::WndProc(Message);
}

void TcxGridSite::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference: the controller sees what the inherited handling left of it.
  TcxControl::KeyDown(Key, Shift);
  Controller()->KeyDown(Key, Shift);
}

void TcxGridSite::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  Controller()->KeyPress(Key);
}

void TcxGridSite::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  Controller()->KeyUp(Key, Shift);
}

void TcxGridSite::InternalMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::InternalMouseDown(Button, Shift, X, Y);
  // The inherited press may run code that destroys the window; the controller is then left out.
  if (HandleAllocated()) Controller()->MouseDown(Button, Shift, X, Y);
}

void TcxGridSite::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // While a drag is pending or under way, the inherited handler deals with moves and the cells do
  // not turn hot.
  if (DragAndDropState() == ddsNone) Controller()->MouseMove(Shift, X, Y);
}

void TcxGridSite::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The order depends on the state at entry. With a drag, the inherited handler deals with it
  // first; without one, the controller finds the captured cell before the inherited handling runs.
  if (DragAndDropState() != ddsNone) {
    TcxControl::MouseUp(Button, Shift, X, Y);
    Controller()->MouseUp(Button, Shift, X, Y);
  } else {
    Controller()->MouseUp(Button, Shift, X, Y);
    TcxControl::MouseUp(Button, Shift, X, Y);
  }
}

TCursor TcxGridSite::GetCurrentCursor(int X, int Y) {
  const TCursor cursor = Controller()->GetCursor(X, Y);
  return cursor == crDefault ? TcxControl::GetCurrentCursor(X, Y) : cursor;
}

bool TcxGridSite::GetIsDesigning() const {
  TcxCustomGrid* grid = Grid();
  return grid && grid->ComponentState().Contains(csDesigning);
}

bool TcxGridSite::IsFocused() const {
  // While the focus is being lost, the control's own answer is ignored, but the controller can
  // still report focus on its behalf.
  return (!FLosingFocus && TcxControl::IsFocused()) || Controller()->IsFocused();
}

bool TcxGridSite::MayFocus() const { return TcxControl::MayFocus() && Controller()->MayFocus(); }

bool TcxGridSite::CanFocusOnChildClick(TControl* AChild) const {
  TcxCustomGrid* grid = Grid();
  // Once the grid has the focus, a click on a child does not pull it to the site.
  return TcxControl::CanFocusOnChildClick(AChild) && !(grid && grid->IsFocused());
}

bool TcxGridSite::AllowAutoDragAndDropAtDesignTime(int, int, TShiftState) { return false; }

bool TcxGridSite::CanDrag(int X, int Y) {
  return TcxControl::CanDrag(X, Y) && Controller()->CanDrag(X, Y);
}

void TcxGridSite::DoCancelMode() {
  TcxControl::DoCancelMode();
  Controller()->DoCancelMode();
}

void TcxGridSite::DoExit() {
  Controller()->DoExit();
  TcxControl::DoExit();
}

int TcxGridSite::GetMouseWheelScrollingKind() const {
  return Controller()->GetMouseWheelScrollingKind();
}

bool TcxGridSite::IsPixelScrollBar(TScrollBarKind Kind) const {
  return Controller()->IsPixelScrollBar(Kind);
}

void TcxGridSite::InitScrollBarsParameters() { Controller()->InitScrollBars(); }

void TcxGridSite::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  Controller()->Scroll(Kind, Code, Position);
}

void TcxGridSite::UpdateScrollBars() {
  // Scroll bars depend on the finished layout; MainCalculate asks for them again when it is done.
  if (FViewInfo->IsCalculating()) return;
  TcxControl::UpdateScrollBars();
}

void TcxGridSite::GetHScrollBarBounds(TRect& R) {
  TcxControl::GetHScrollBarBounds(R);
  // The view info adjusts the standard rectangle, so the inherited method must fill it first.
  FViewInfo->AdjustHScrollBarBounds(R);
}

void TcxGridSite::BeginDragAndDrop() {
  Controller()->BeginDragAndDrop();
  TcxControl::BeginDragAndDrop();
}

bool TcxGridSite::StartDragAndDrop(const TPoint& P) { return Controller()->StartDragAndDrop(P); }

void TcxGridSite::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxControl::DragAndDrop(P, Accepted);
  // Runs after the inherited method, so the controller has the last word on Accepted.
  Controller()->DragAndDrop(P, Accepted);
}

void TcxGridSite::EndDragAndDrop(bool Accepted) {
  Controller()->EndDragAndDrop(Accepted);
  TcxControl::EndDragAndDrop(Accepted);
}

void TcxGridSite::DoStartDrag(TDragObject*& DragObject) {
  // The controller is called on both sides: before a drag object is made, and afterwards with the
  // object, which it receives by reference and may replace.
  Controller()->BeforeStartDrag();
  TcxControl::DoStartDrag(DragObject);
  Controller()->StartDrag(DragObject);
}

void TcxGridSite::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  Controller()->DragOver(Source, X, Y, State, Accept);
}

void TcxGridSite::DragDrop(TObject* Source, int X, int Y) {
  Controller()->DragDrop(Source, X, Y);
  TcxControl::DragDrop(Source, X, Y);
}

void TcxGridSite::DoEndDrag(TObject* Target, int X, int Y) {
  Controller()->EndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
}

bool TcxGridSite::ExecuteAction(TBasicAction* Action) {
  if (TcxControl::ExecuteAction(Action)) return true;
  // Data actions go only to the focused view, so several sites in one grid do not answer the same
  // action.
  return GridView()->IsFocusedView() && GridView()->ExecuteDataControllerAction(Action);
}

bool TcxGridSite::UpdateAction(TBasicAction* Action) {
  if (TcxControl::UpdateAction(Action)) return true;
  return GridView()->IsFocusedView() && GridView()->UpdateDataControllerAction(Action);
}

void TcxGridSite::ReadClientSize() {
  TRect r;
  GetClientBounds(r);
  FClientWidth = r.Width();
  FClientHeight = r.Height();
}

void TcxGridSite::BoundsChanged() {
  // Taken before ReadClientSize overwrites the fields, as the comparison below needs both sizes.
  const int oldWidth = FClientWidth, oldHeight = FClientHeight;
  ReadClientSize();
  const bool changed = oldWidth != FClientWidth || oldHeight != FClientHeight;
  // Zero by zero means not measured yet, so the first sizing starts no layout here. Later, 400 by
  // 300 shrinking to 383 by 300 because a scroll bar appears does.
  if ((oldWidth != 0 || oldHeight != 0) && changed) {
    bool canRecalculate = true;
    // A layout of this view can involve its masters, so all of them must be free, not just this
    // one.
    for (TcxCustomGridView* view = GridView(); view; view = view->GetMasterView())
      canRecalculate = canRecalculate && view->ViewInfo()->CanRecalculate();
    if (canRecalculate) GridView()->SiteSizeChanged(true, false);
    else if (IsUpdatingScrollBars() && HandleAllocated())
      // Inside the view's own layout (its scroll bars settling): re-lay out once, later.
      PostMessage(Handle(), CXM_GRIDSITERELAYOUT, 0, 0);
  }
  TcxControl::BoundsChanged();
}

void TcxGridSite::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Worked out before the inherited call changes Width and Height. A mere move leaves the stored
  // client size alone.
  const bool resized = AWidth != Width() || AHeight != Height();
  TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (resized) ReadClientSize();
}

void TcxGridSite::FocusChanged() {
  TcxControl* self = this;
  // Focus handlers may destroy this site, so the guard is asked after the calls that can run them
  // and before the site is used again.
  TcxControlDestroyGuard guard(self);
  TcxControl::FocusChanged();
  if (!guard.Alive()) return;
  if (IsFocused()) GridView()->SetFocused(true);
  if (!guard.Alive()) return;
  // Told of gain and loss alike, whereas SetFocused above is called only for a gain.
  if (TcxCustomGrid* grid = Grid()) grid->SetControlFocused(GridView()->IsFocused());
}

void TcxGridSite::SetFocus() {
  TcxControlDestroyGuard guard(this);
  if (!GridView()->IsFocusedView())
    if (TcxCustomGrid* grid = Grid())
      if (TcxCustomGridView* focused = grid->FocusedView())
        focused->Controller()->BeforeKillFocus();
  if (guard.Alive()) TcxControl::SetFocus();
}

void TcxGridSite::SetParent(TWinControl* AParent) {
  TWinControl* old = Parent();
  if (AParent != old) {
    TcxCustomGrid* grid = Grid();
    if (AParent) {
      if (grid) LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
      // Inside a grid only a top-level view's site is a tab stop at first; a detail's becomes one
      // when its view is activated.
      if (TcxGridLevel* level = GridView()->Level()) GridView()->SetTabStop(level->IsTopLevel());
    } else if (old && GridView()->IsFocusedView() && old->CanFocus() && IsFocused()) {
      // The focus (in the site or an inner editor of it) does not vanish with the site.
      old->SetFocus();
    }
  }
  // Comes last: the branch above needs the site still attached to its old parent in order to hand
  // over the focus.
  TcxControl::SetParent(AParent);
}
