// Hit tests, cell view infos and cell painters of the grid views.
//
// Sections: the hit-test cache; cell params and geometry; hot tracking; custom draw and
// painting. Flow of a paint: Paint -> painter MainPaint -> Paint (DoCustomDraw or DrawContent)
// -> DrawBorders.

#include <map>

#include "grid/views/cxGridCustomView.h"
#include "platform/rtl/ScopeExit.h"

// Finds the cell under a point, works out a cell's look and rectangle, follows the mouse over it
// and paints it. A cell's params are calculated on first need and kept until Recalculate;
// Calculate then fixes the bounds that hit tests, invalidation and painting read. Hit tests are
// shared objects, one per class, so a result holds good only until the next lookup of that class.
// Mouse calls move the cell between gcsNone, gcsHot and gcsPressed, and each change passes through
// SetState, which may repaint and starts or ends mouse tracking. A painter is made for a single
// paint and works on the cell's Params, which custom draw may alter for that paint.
IMPLEMENT_CLASS(TcxCustomGridHitTest, TObject)
IMPLEMENT_CLASS_FACTORY(TcxGridNoneHitTest, TcxCustomGridHitTest)
IMPLEMENT_CLASS(TcxCustomGridViewHitTest, TcxCustomGridHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridViewNoneHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridNavigatorHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxCustomGridCellViewInfo, TObject)
IMPLEMENT_CLASS(TcxCustomGridCellPainter, TObject)

// ---------------------------------------------------------------------------------------------
// Hit-test cache

namespace {

// One instance per class for the life of the process.
std::map<TClass, std::unique_ptr<TcxCustomGridHitTest>>& HitTests() {
  static std::map<TClass, std::unique_ptr<TcxCustomGridHitTest>> cache;
  return cache;
}

} // namespace

// The cache owns the result, and the next call for the same class overwrites its position and
// fields. Callers must read what they need before another lookup and must not free the object.
TcxCustomGridHitTest* GetHitTestInstance(TcxCustomGridHitTestClass AClass, const TPoint& P) {
  auto& cache = HitTests();
  auto it = cache.find(AClass);
  // Made before it is entered: a class that cannot be made leaves no empty entry.
  if (it == cache.end()) it = cache.emplace(AClass, AClass.Create()).first;
  TcxCustomGridHitTest* slot = it->second.get();
  slot->Pos = P;
  slot->Clear();
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Params and geometry

TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo() {
  // Raised before the state is reset, because SetState can lead to Invalidate, which does nothing
  // once this flag is up.
  FDestroying = true;
  SetMouseCapture(false);
  SetState(gcsNone);
  // Needed apart from SetState, which returns early when the cell is already at gcsNone and so
  // would not end the tracking.
  EndMouseTracking(this);
}

// Obj must not be null. An interface that is not supported leaves null in it along with
// E_NOINTERFACE.
HRESULT TcxCustomGridCellViewInfo::QueryInterface(const TGUID& IID, void** Obj) {
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  return p ? S_OK : E_NOINTERFACE;
}

// Params is reset first so that no value of an earlier calculation survives. The width comes last:
// measuring it may need the font, text and borders set above it.
void TcxCustomGridCellViewInfo::CalculateParams() {
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  Params = TcxViewStyleParams();
  GetViewParams(Params);
  Borders = GetBorders();
  Text = GetText();
  MultiLine = GetMultiLine();
  MultiLinePainting = GetMultiLinePainting();
  Bounds.Right = Bounds.Left + CalculateWidth();
}

void TcxCustomGridCellViewInfo::EnsureParams() {
  // The second flag stops recursion: a measuring method called from within CalculateParams asks
  // for the params again and returns here at once, seeing the values set so far.
  if (FParamsCalculated || FCalculatingParams) return;
  FCalculatingParams = true;
  TScopeExit done([this] {
    FCalculatingParams = false;
    FParamsCalculated = true;
  });
  CalculateParams();
}

void TcxCustomGridCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // Must be read before EnsureParams, which raises FParamsCalculated. It is true only if this very
  // call calculates the params, and AfterCalculateBounds can see that through
  // FParamsJustCalculated.
  const bool fresh = !FParamsCalculated && !FCalculatingParams;
  EnsureParams();
  // A size of -1 asks for the cell's own size. Calculate(10, 5, -1, 20) with a calculated width of
  // 80 gives the bounds 10, 5, 90, 25.
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = TRect(ALeft, ATop, ALeft + AWidth, ATop + AHeight);
  FParamsJustCalculated = fresh;
  TScopeExit done([this] { FParamsJustCalculated = false; });
  AfterCalculateBounds(Bounds);
  Calculated = true;
}

void TcxCustomGridCellViewInfo::Recalculate() {
  // Forces the params to be built anew, while the rectangle passed on is the one the cell already
  // has.
  FParamsCalculated = false;
  CalculateRect(Bounds);
}

// The left and right borders take the full height and own the corners; top and bottom fit between
// them, so no pixel is filled twice. With bounds 0, 0, 100, 20 and widths of 1, the left border is
// 0, 0, 1, 20 and the top one 1, 0, 99, 1.
TRect TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  const int l = GetBorderWidthOf(bLeft), t = GetBorderWidthOf(bTop);
  const int r = GetBorderWidthOf(bRight), b = GetBorderWidthOf(bBottom);
  const TRect& B = Bounds;
  switch (ASide) {
  case bLeft: return TRect(B.Left, B.Top, B.Left + l, B.Bottom);
  case bRight: return TRect(B.Right - r, B.Top, B.Right, B.Bottom);
  case bTop: return TRect(B.Left + l, B.Top, B.Right - r, B.Top + t);
  case bBottom: break;
  }
  return TRect(B.Left + l, B.Bottom - b, B.Right - r, B.Bottom);
}

TRect TcxCustomGridCellViewInfo::GetContentBounds() {
  return TRect(Bounds.Left + GetBorderWidthOf(bLeft), Bounds.Top + GetBorderWidthOf(bTop),
               Bounds.Right - GetBorderWidthOf(bRight), Bounds.Bottom - GetBorderWidthOf(bBottom));
}

TRect TcxCustomGridCellViewInfo::GetTextAreaBounds() {
  // The inset counts from the outer bounds, not from the content, so border widths do not shift
  // the text. Bounds of 0, 0, 100, 20 leave 2, 2, 98, 18.
  return TRect(Bounds.Left + 2, Bounds.Top + 2, Bounds.Right - 2, Bounds.Bottom - 2);
}

TcxTextFlags TcxCustomGridCellViewInfo::GetTextFlags(bool APainting) {
  // Both tables are indexed by the alignment's ordinal value, so their order has to follow the
  // enum declarations: the centred case stands last.
  static const TcxTextFlags Horz[] = {cxAlignLeft, cxAlignRight, cxAlignHCenter};
  static const TcxTextFlags Vert[] = {cxAlignTop, cxAlignBottom, cxAlignVCenter};
  TcxTextFlags flags = Horz[AlignmentHorz] | Vert[AlignmentVert];
  // Measuring and painting may differ: GetTextHeight passes false and uses MultiLine, DrawText
  // passes true and uses MultiLinePainting.
  flags |= (APainting ? MultiLinePainting : MultiLine) ? cxWordBreak : cxSingleLine;
  if (GetShowEndEllipsis()) flags |= cxShowEndEllipsis;
  return flags;
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  const TcxCustomGridHitTestClass cls = GetHitTestClass();
  // The right and bottom edges lie outside: with bounds from 0 to 100, x = 99 hits and x = 100
  // does not.
  if (!cls || !PtInRect(Bounds, P)) return nullptr;
  TcxCustomGridHitTest* hitTest = GetHitTestInstance(cls, P);
  InitHitTest(hitTest);
  return hitTest;
}

bool TcxCustomGridCellViewInfo::IsHitTestMine(const TcxCustomGridHitTest* AHitTest) {
  // The class alone would not do, since cells of one class share one hit-test object; ViewInfo
  // tells which of them was hit.
  return AHitTest && GetHitTestClass() && AHitTest->ClassType() == GetHitTestClass() &&
         AHitTest->ViewInfo == this;
}

void TcxCustomGridCellViewInfo::Invalidate() {
  if (FDestroying) return;
  if (TcxControl* control = GetControl()) control->InvalidateRect(Bounds, false);
}

void TcxCustomGridCellViewInfo::Offset(int DX, int DY) {
  // The bounds move before the state drops, so a repaint caused by SetState covers the new place.
  // The old hot state and tracking rectangle no longer fit the moved cell.
  Bounds = TRect(Bounds.Left + DX, Bounds.Top + DY, Bounds.Right + DX, Bounds.Bottom + DY);
  SetState(gcsNone);
  MouseLeave();
}

// ---------------------------------------------------------------------------------------------
// Hot tracking

bool TcxCustomGridCellViewInfo::IsAtRest() {
  // Capture is asked for separately, because MouseUp resets the state without letting go of the
  // capture.
  return State == gcsNone && !GetMouseCapture() && !IsMouseTracking(this);
}

bool TcxCustomGridCellViewInfo::GetMouseCapture() {
  TcxControl* control = GetControl();
  return control && control->MouseCaptureObject() == this;
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool Value) {
  TcxControl* control = GetControl();
  // Besides saving work, the comparison protects others: releasing while another object holds the
  // capture finds both sides false and leaves that capture alone.
  if (!control || Value == GetMouseCapture()) return;
  control->SetMouseCaptureObject(Value ? this : nullptr);
}

void TcxCustomGridCellViewInfo::MouseLeave() {
  // A pressed cell keeps its state when the mouse goes, and so does a cell holding the capture.
  if (!GetMouseCapture() && State == gcsHot) SetState(gcsNone);
}

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState Value) {
  if (State == Value) return;
  // Called while State still has the old value; StateChanged runs with the new one.
  BeforeStateChange();
  State = Value;
  StateChanged();
}

void TcxCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) Invalidate();
  // gcsPressed has no branch here, so going from hot to pressed leaves the tracking running.
  if (State == gcsNone) EndMouseTracking(this);
  else if (State == gcsHot)
    if (TcxControl* control = GetControl()) BeginMouseTracking(control, Bounds, this);
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest*, TMouseButton AButton,
                                          TShiftState) {
  if (!GetHotTrack() || AButton != mbLeft) return false;
  // A check cell toggles on each press, from hot to pressed and back to hot. At gcsNone it stays
  // as it is, though the press still counts as handled.
  if (GetIsCheck()) {
    if (State == gcsHot) SetState(gcsPressed);
    else if (State == gcsPressed) SetState(gcsHot);
  } else SetState(gcsPressed);
  return true;
}

bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState) {
  if (!GetHotTrack()) return false;
  if (GetIsCheck()) {
    // A check cell that is down stays down while the mouse moves over it; only another press
    // brings it back to hot.
    if (State == gcsPressed) return false;
    SetState(gcsHot);
    return true;
  }
  // With the capture the cell shows pressed under the mouse and hot away from it; without it, hot
  // under the mouse and none elsewhere. Dragging a captured press off the cell therefore ends in
  // hot, and MouseUp then does not click.
  const bool captured = GetMouseCapture();
  if (IsHitTestMine(AHitTest)) SetState(captured ? gcsPressed : gcsHot);
  else SetState(captured ? gcsHot : gcsNone);
  return true;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest*, TMouseButton, TShiftState) {
  if (!GetHotTrack() || GetIsCheck()) return false;
  // Read before SetState clears it. No member is touched after Click, so this method does not
  // depend on the cell outliving its click.
  const bool wasPressed = State == gcsPressed;
  SetState(gcsNone);
  if (wasPressed) Click();
  return wasPressed;
}

// ---------------------------------------------------------------------------------------------
// Custom draw and painting

void TcxCustomGridCellViewInfo::BeforeCustomDraw(TcxCanvas* ACanvas) {
  // The handler starts from the cell's own look, and what it leaves on the canvas is read back by
  // AfterCustomDraw.
  ACanvas->SetBrushColor(Params.Color);
  if (Params.Font) ACanvas->SetFont(Params.Font);
  ACanvas->Font()->SetColor(Params.TextColor);
}

void TcxCustomGridCellViewInfo::AfterCustomDraw(TcxCanvas* ACanvas) {
  Params.Color = ACanvas->Brush()->Color();
  Params.Font = ACanvas->Font();
  Params.TextColor = ACanvas->Font()->Color();
}

bool TcxCustomGridCellViewInfo::RunCustomDraw(
    TcxCanvas* ACanvas, bool AHasHandler, bool (TcxCustomGridCellViewInfo::*ADraw)(TcxCanvas*)) {
  if (!AHasHandler) return false;
  BeforeCustomDraw(ACanvas);
  const bool done = (this->*ADraw)(ACanvas);
  // Changes are taken over only if default drawing is still to come; a handler that returns true
  // has finished its part, and Params stays as it was.
  if (!done) AfterCustomDraw(ACanvas);
  return done;
}

bool TcxCustomGridCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas) {
  return RunCustomDraw(ACanvas, HasCustomDraw(), &TcxCustomGridCellViewInfo::CustomDraw);
}

bool TcxCustomGridCellViewInfo::DoCustomDrawBackground(TcxCanvas* ACanvas) {
  return RunCustomDraw(ACanvas, HasCustomDrawBackground(),
                       &TcxCustomGridCellViewInfo::CustomDrawBackground);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxCustomGridCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxCustomGridCellPainter>(ACanvas, this);
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* ACanvas) {
  if (!GetVisible()) return;
  std::unique_ptr<TcxCustomGridCellPainter> painter =
      CreatePainter(ACanvas ? ACanvas : GetCanvas());
  if (painter) painter->MainPaint();
}

bool TcxCustomGridCellPainter::IsCellVisible() { return FCanvas->RectVisible(FViewInfo->Bounds); }

void TcxCustomGridCellPainter::MainPaint() {
  if (!IsCellVisible()) return;
  BeforePaint();
  Paint();
  AfterPaint();
  // Comes last, since it also shuts out the cell's own drawing: whatever is painted later on this
  // canvas cannot cover the cell.
  if (ExcludeFromClipRect()) FCanvas->ExcludeClipRect(FViewInfo->Bounds);
}

void TcxCustomGridCellPainter::Paint() {
  {
    // The params come back however drawing ends: custom draw may change them through the canvas.
    TRestoreOnExit<TcxViewStyleParams> keep(FViewInfo->Params);
    if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
  }
  // Outside the block above, so borders appear even when custom draw handled the cell, and
  // GetBorderColor sees the restored params.
  DrawBorders();
}

void TcxCustomGridCellPainter::DrawContent() {
  // Runs after the cell's own custom draw, so it starts from any colours and font that handler
  // changed.
  if (!FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

bool TcxCustomGridCellPainter::DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R) {
  TBitmap* bitmap = FViewInfo->GetBackgroundBitmap();
  if (bitmap) ACanvas->FillRectWithBitmap(R, bitmap);
  return bitmap != nullptr;
}

void TcxCustomGridCellPainter::DrawBackground() {
  // Only the content area is filled; the border strips are left to DrawBorders.
  if (!DrawBackgroundBitmap(FCanvas, FViewInfo->GetContentBounds())) {
    FCanvas->SetBrushColor(FViewInfo->Params.Color);
    FCanvas->FillRect(FViewInfo->GetContentBounds());
  }
}

void TcxCustomGridCellPainter::DrawText() {
  if (FViewInfo->Text.empty()) return;
  if (FViewInfo->Params.Font) FCanvas->SetFont(FViewInfo->Params.Font);
  FCanvas->Font()->SetColor(FViewInfo->Params.TextColor);
  // A clear brush lets the background or bitmap show behind the letters. The solid style is put
  // back for the fills that follow, such as the borders.
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->DrawText(FViewInfo->Text, FViewInfo->GetTextAreaBounds(), FViewInfo->GetTextFlags(true));
  FCanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomGridCellPainter::DrawBorders() {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->Borders.Contains(side)) DrawBorder(side);
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ASide) {
  FCanvas->SetBrushColor(FViewInfo->GetBorderColor(ASide));
  FCanvas->FillRect(FViewInfo->GetBorderBounds(ASide));
}
