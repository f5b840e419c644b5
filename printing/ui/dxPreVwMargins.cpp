// The preview's margins (limits and their coupling, pixel geometry, dragging with a save-under
// line), the hint window and the zoom-aware page background.

#include <algorithm>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxPreVw.h"
#include "printing/ui/dxPreVwRes.h"

// Keeps the margins of a print preview within their limits, draws them as lines on the selected
// page and lets them be dragged, with a small hint window and a page background that follows the
// zoom. A margin reaches the preview through its owning collection; without a preview, or while it
// loads, only the margin's own limits count. ValueToPixel and PixelToValue convert between stored
// values, in tenths of a millimetre, and client coordinates. A drag runs BeginDrag, SetDragPos for
// each new place, then EndDrag, sharing FDragPos and FScreenBitmap; none of the three writes
// FValue itself.
BEGIN_PUBLISHED(TdxPreviewMargin, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(MinValue, 0)
  PUBLISH_PROPERTY_STORED(Value, IsValueStored)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TdxPreviewMargin, TPersistent)

BEGIN_PUBLISHED(TdxPreviewMargins, TPersistent)
END_PUBLISHED(TdxPreviewMargins, TPersistent)

// A hint window starts hidden, with the status-bar font of the system rather than its parent's.
BEGIN_PUBLISHED(TdxPreviewHintWindow, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY_DEFAULT(Visible, false)
END_PUBLISHED(TdxPreviewHintWindow, TCustomControl)

BEGIN_PUBLISHED(TdxPreviewPageBackground, TdxBackground)
END_PUBLISHED(TdxPreviewPageBackground, TdxBackground)

// ---------------------------------------------------------------------------------------------
// TdxPreviewMargin

namespace {
// What the limits of a margin are computed from: the page, the useful size and the values.
struct TPageLimits {
  int PW, PH;
  TPoint U;
  int Left, Top, Right, Bottom, Gutter;
  // Reads the stored values and not the effective limits, so the limit methods can build on it
  // without calling one another endlessly. P must not be null.
  explicit TPageLimits(const TCustomdxPreview* P)
      : PW(P->PageSizeMM().X), PH(P->PageSizeMM().Y), U(P->MinUsefulSize()),
        Left(P->Margins()->Left()->Value()), Top(P->Margins()->Top()->Value()),
        Right(P->Margins()->Right()->Value()), Bottom(P->Margins()->Bottom()->Value()),
        Gutter(P->Margins()->Gutter()->Value()) {}
};
} // namespace

TdxPreviewMargin::TdxPreviewMargin(TdxPreviewMargins* Owner, TdxPreviewMarginType Kind)
    : FOwner(Owner), FKind(Kind), FValue(DefaultValue(Kind)) {}

// A bitmap is left here only when the margin goes away between BeginDrag and EndDrag.
TdxPreviewMargin::~TdxPreviewMargin() {
  if (FScreenBitmap) DeleteObject(FScreenBitmap);
}

// In tenths of a millimetre 254 is 25.4 mm, one inch, and 127 is half an inch. IsValueStored
// compares with the same numbers, so changing one also changes which values count as worth
// storing.
int TdxPreviewMargin::DefaultValue(TdxPreviewMarginType Kind) {
  switch (Kind) {
  case pmGutter: return 0;
  case pmHeader:
  case pmFooter: return 127;
  default: return 254;
  }
}

bool TdxPreviewMargin::IsValueStored() const { return FValue != DefaultValue(FKind); }

TCustomdxPreview* TdxPreviewMargin::Preview() const { return FOwner ? FOwner->Preview() : nullptr; }

// Guards the page-dependent limits and the notifications: while the preview loads, its page size
// and the other margins may not have their final values yet.
bool TdxPreviewMargin::Attached() const { return Preview() && !Preview()->IsLoading(); }

TPersistent* TdxPreviewMargin::GetOwner() { return FOwner; }

AnsiString TdxPreviewMargin::GetNamePath() {
  if (!FOwner) return ClassName();
  return Format("%s[%s]", {FOwner->GetNamePath(),
                           GetEnumName(TypeInfoOf((TdxPreviewMarginType*)nullptr), int(FKind))});
}

void TdxPreviewMargin::Assign(TPersistent* Source) {
  // The fields are copied directly and not through the setters, so nothing is clamped, reported or
  // repainted here. Owner and kind stay, as they belong to the margin's place in the collection.
  if (auto* m = dynamic_cast<TdxPreviewMargin*>(Source)) {
    FEnabled = m->FEnabled;
    FMaxValue = m->FMaxValue;
    FMinValue = m->FMinValue;
    FValue = m->FValue;
    FVisible = m->FVisible;
    return;
  }
  TPersistent::Assign(Source);
}

// The largest value that still leaves the minimal useful area on the page, cut further by
// FMaxValue unless that is -1, which means no maximum of its own. Left and right call
// GetEffectiveMinValue, while top and bottom are called by it; neither kind does both, or the two
// methods would recurse without end.
int TdxPreviewMargin::GetEffectiveMaxValue() const {
  if (!Attached()) return FMaxValue;
  const TCustomdxPreview* p = Preview();
  const TdxPreviewMargins* m = FOwner;
  const TPageLimits l(p);
  int r = 0;
  switch (FKind) {
  // A page 2100 wide with gutter 0, a useful width of 100 and a right margin of 254 lets the left
  // margin grow to 2100 - 0 - 100 - 254 = 1746.
  case pmLeft: r = std::max(GetEffectiveMinValue(), l.PW - l.Gutter - l.U.X - l.Right); break;
  case pmRight: r = std::max(GetEffectiveMinValue(), l.PW - l.Gutter - l.Left - l.U.X); break;
  // The opposite side takes the largest of its present value, its minimum and the least room its
  // footer needs, so raising the top never relies on space the bottom may not give up.
  case pmTop:
    r = l.PH -
        std::max(
            {l.Bottom, m->Bottom()->MinValue(), m->Footer()->MinValue() + p->MinFooterSize()}) -
        l.U.Y;
    break;
  case pmBottom:
    r = l.PH -
        std::max({l.Top, m->Top()->MinValue(), m->Header()->MinValue() + p->MinHeaderSize()}) -
        l.U.Y;
    break;
  case pmGutter: r = l.PW - l.Left - l.U.X - l.Right; break;
  case pmHeader: r = l.PH - l.Bottom - p->MinHeaderSize() - l.U.Y; break;
  case pmFooter: r = l.PH - l.Top - l.U.Y - p->MinFooterSize(); break;
  }
  if (FMaxValue != -1 && FMaxValue < r) r = FMaxValue;
  return r;
}

// Top must clear the header and bottom the footer: with the header at 127 and a minimal header
// size of 50, top starts at 177. The page's maximum caps that demand, but FMinValue holds in any
// case.
int TdxPreviewMargin::GetEffectiveMinValue() const {
  if (!Attached()) return FMinValue;
  const TCustomdxPreview* p = Preview();
  int r = FMinValue;
  if (FKind == pmTop)
    r = std::min(FOwner->Header()->Value() + p->MinHeaderSize(), GetEffectiveMaxValue());
  else if (FKind == pmBottom)
    r = std::min(FOwner->Footer()->Value() + p->MinFooterSize(), GetEffectiveMaxValue());
  return std::max(r, FMinValue);
}

// Clamps to the minimum first and the maximum second, so the maximum wins where the two contradict
// each other. An unchanged value ends the call before any event or page count.
void TdxPreviewMargin::SetValue(int Value) {
  Value = std::max(Value, GetEffectiveMinValue());
  const int max = GetEffectiveMaxValue();
  // Detached, -1 stands for no maximum. Attached, the number was computed from the page and
  // applies whatever it is.
  if (Attached() || max != -1) Value = std::min(Value, max);
  if (Value == FValue) return;
  FValue = Value;
  if (!Attached()) return;
  TCustomdxPreview* p = Preview();
  p->DoMarginChanged(this);
  // The kinds up to the gutter change the area left for content, and so the number of pages;
  // header and footer do not.
  if (FKind <= pmGutter) p->DoCalcPageCount();
  // A header moved down pushes the top margin before it. With a minimal header size of 50 and top
  // at 254, a header set to 230 leaves only 24, so top goes to 280, or to its own maximum if that
  // is less. Top's SetValue reports its own change.
  if (FKind == pmHeader && FOwner->Top()->Value() - FValue < p->MinHeaderSize())
    FOwner->Top()->SetValue(p->MinHeaderSize() + FValue);
  if (FKind == pmFooter && FOwner->Bottom()->Value() - FValue < p->MinFooterSize())
    FOwner->Bottom()->SetValue(p->MinFooterSize() + FValue);
  if (!p->IsUpdateLocked()) p->Invalidate();
}

// The new minimum may not ask for more than the page can give beside the other margins. It then
// pulls the rest along: a minimum of 300 over a maximum of 200 raises the maximum to 300, and a
// smaller value is raised through SetValue so that events and coupling run.
void TdxPreviewMargin::SetMinValue(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMinValue) return;
  if (Attached()) {
    const TCustomdxPreview* p = Preview();
    const TPageLimits l(p);
    int limit = 0;
    switch (FKind) {
    case pmLeft: limit = l.PW - l.Right - l.U.X - l.Gutter; break;
    case pmRight: limit = l.PW - l.Left - l.U.X - l.Gutter; break;
    case pmGutter: limit = l.PW - l.Right - l.U.X - l.Left; break;
    case pmTop: limit = l.PH - l.Bottom - l.U.Y; break;
    case pmBottom: limit = l.PH - l.Top - l.U.Y; break;
    case pmHeader: limit = l.PH - l.Bottom - l.U.Y - p->MinHeaderSize(); break;
    case pmFooter: limit = l.PH - l.Top - l.U.Y - p->MinFooterSize(); break;
    }
    Value = std::max(std::min(Value, limit), 0);
  }
  FMinValue = Value;
  if (FMaxValue != -1 && FMaxValue < FMinValue) FMaxValue = FMinValue;
  if (FValue < FMinValue) SetValue(FMinValue);
}

// Anything below -1 counts as -1, no maximum. Here the newest limit wins as in SetMinValue, so a
// larger minimum is lowered to the new maximum.
void TdxPreviewMargin::SetMaxValue(int Value) {
  Value = std::max(Value, -1);
  if (Value == FMaxValue) return;
  FMaxValue = Value;
  if (Value == -1) return;
  if (FMinValue > Value) FMinValue = Value;
  if (FValue > Value) SetValue(Value);
}

void TdxPreviewMargin::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  Invalidate();
}

void TdxPreviewMargin::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  Invalidate();
}

// The lines belong to the selected page, or to the first one when the selection is out of range.
// Without pages the rectangle is empty.
TRect TdxPreviewMargin::PageRect() const {
  const TCustomdxPreview* p = Preview();
  if (!p || p->PageCount() == 0) return TRect();
  const int sel = p->SelectedPageIndex();
  const int i = sel >= 0 && sel < p->PageCount() ? sel : 0;
  return p->Pages(i)->Bounds;
}

int TdxPreviewMargin::Pixels(int Value) const {
  const TCustomdxPreview* p = Preview();
  return p ? p->ZoomedMarginPixels(Value) : 0;
}

// Client coordinate of the line for a value, measured from the page edge its kind belongs to. The
// left margin starts after the gutter, so the gutter's value is added first and taken off again in
// PixelToValue.
int TdxPreviewMargin::ValueToPixel(int Value) const {
  if (FKind == pmLeft && FOwner) Value += FOwner->Gutter()->Value();
  const int px = Pixels(Value);
  const TRect page = PageRect();
  switch (FKind) {
  case pmLeft:
  case pmGutter: return page.Left + px;
  case pmTop:
  case pmHeader: return page.Top + px;
  // The page's right edge is exclusive, hence the 1: with the edge at 500 and a margin of 40
  // pixels the line stands at 459, and PixelToValue gets back 500 - 459 - 1 = 40.
  case pmRight: return page.Right - px - 1;
  default: return page.Bottom - px - 1;
  }
}

// For right, bottom and footer a larger value means a smaller coordinate, so the two ends are
// sorted instead of taking the minimum's pixel as the lower one.
int TdxPreviewMargin::MinPos() const {
  const int a = ValueToPixel(GetEffectiveMinValue()), b = ValueToPixel(GetEffectiveMaxValue());
  return std::min(a, b);
}

int TdxPreviewMargin::MaxPos() const {
  const int a = ValueToPixel(GetEffectiveMinValue()), b = ValueToPixel(GetEffectiveMaxValue());
  return std::max(a, b);
}

// The inverse of ValueToPixel. Several values share one pixel, so the limits and the present value
// are matched by pixel first: a line at its stop yields the exact limit, and a line not moved
// keeps its value instead of a rounded neighbour.
int TdxPreviewMargin::PixelToValue(int Coordinate) const {
  const int lo = GetEffectiveMinValue(), hi = GetEffectiveMaxValue();
  if (Coordinate == ValueToPixel(lo)) return lo;
  if (Coordinate == ValueToPixel(hi)) return hi;
  if (Coordinate == ValueToPixel(FValue)) return FValue;
  const TCustomdxPreview* p = Preview();
  if (!p) return FValue;
  const TRect page = PageRect();
  int d;
  switch (FKind) {
  case pmLeft:
  case pmGutter: d = Coordinate - page.Left; break;
  case pmTop:
  case pmHeader: d = Coordinate - page.Top; break;
  case pmRight: d = page.Right - Coordinate - 1; break;
  default: d = page.Bottom - Coordinate - 1; break;
  }
  // The zoom is taken out before the conversion: 96 pixels at 50 percent are 192 at full size.
  int v = TCustomdxPreview::PixelsToLoMetric(MulDiv(d, 100, p->ZoomFactor()));
  if (FKind == pmLeft) v -= FOwner->Gutter()->Value();
  // std::clamp needs an upper bound not below the lower one, which the limits alone do not promise
  // on a small page.
  return std::clamp(v, lo, std::max(lo, hi));
}

AnsiString TdxPreviewMargin::GetMarginCaption() const {
  // Indexed by the margin's kind, so the order must be that of TdxPreviewMarginType.
  static const TResStringRec* const captions[] = {
      &sdxLeftMargin,   &sdxTopMargin,    &sdxRightMargin, &sdxBottomMargin,
      &sdxGutterMargin, &sdxHeaderMargin, &sdxFooterMargin};
  return LoadResString(captions[FKind]);
}

// During a drag this is the value under the moving line, which is not stored yet; the hint text is
// built from it.
int TdxPreviewMargin::DisplayValue() const {
  return IsDragging() && FDragPos != NoDragPos ? PixelToValue(FDragPos) : FValue;
}

AnsiString TdxPreviewMargin::GetHintText() const {
  const TCustomdxPreview* p = Preview();
  if (!p) return GetMarginCaption();
  return GetMarginCaption() + ": " + p->MarginValueToText(DisplayValue());
}

bool TdxPreviewMargin::IsDragging() const {
  return Preview() && Preview()->DraggingMargin() == this;
}

// A rectangle without thickness along the whole page, at the dragged position while there is one
// and otherwise at the stored value.
TRect TdxPreviewMargin::LineRect() const {
  TRect r = PageRect();
  const int c = IsDragging() && FDragPos != NoDragPos ? FDragPos : ValueToPixel(FValue);
  if (IsVertical()) r.Left = r.Right = c;
  else r.Top = r.Bottom = c;
  return r;
}

// The line is one pixel wide at its coordinate c: the grab area covers c - 3 to c + 3.
TRect TdxPreviewMargin::GrabRect() const {
  TRect r = LineRect();
  if (IsVertical()) r = TRect(r.Left - 3, r.Top, r.Left + 4, r.Bottom);
  else r = TRect(r.Left, r.Top - 3, r.Right, r.Top + 4);
  return r;
}

void TdxPreviewMargin::Invalidate() const {
  TCustomdxPreview* p = Preview();
  if (!p || !p->HandleAllocated() || p->IsUpdateLocked() || p->PageCount() == 0) return;
  TRect r = LineRect();
  // One pixel more on either side of the line, c - 1 to c + 1.
  if (IsVertical()) r = TRect(r.Left - 1, r.Top, r.Left + 2, r.Bottom);
  else r = TRect(r.Left, r.Top - 1, r.Right, r.Top + 2);
  InvalidateRect(p->Handle(), &r, false);
}

void TdxPreviewMargin::Draw(HDC DC) const {
  const TCustomdxPreview* p = Preview();
  if (!p) return;
  const TRect r = LineRect();
  HGDIOBJ old = SelectObject(DC, p->MarginPen());
  // With a transparent background the gaps of a dashed pen leave the page visible.
  const int mode = SetBkMode(DC, TRANSPARENT);
  MoveToEx(DC, r.Left, r.Top, nullptr);
  if (IsVertical()) LineTo(DC, r.Left, r.Bottom);
  else LineTo(DC, r.Right, r.Top);
  SetBkMode(DC, mode);
  SelectObject(DC, old);
}

// Inverting is its own undo: a second call at the same coordinate brings the pixels back, provided
// nothing was painted there in between.
void TdxPreviewMargin::InvertLine(int Coordinate) const {
  TCustomdxPreview* p = Preview();
  if (!p || !p->HandleAllocated()) return;
  const TRect page = PageRect();
  HDC dc = GetDC(p->Handle());
  if (IsVertical()) PatBlt(dc, Coordinate, page.Top, 1, page.Height(), DSTINVERT);
  else PatBlt(dc, page.Left, Coordinate, page.Width(), 1, DSTINVERT);
  ReleaseDC(p->Handle(), dc);
}

// Prepares the save-under bitmap, one pixel thick and as long as the page, that SetDragPos needs.
// The page must not change size until EndDrag, since the bitmap keeps the length measured here.
void TdxPreviewMargin::BeginDrag() {
  TCustomdxPreview* p = Preview();
  if (!p) return;
  p->DoBeforeDragMargin(this);
  InvertLine(ValueToPixel(FValue));
  const TRect page = PageRect();
  HDC screen = GetDC(nullptr);
  if (FScreenBitmap) DeleteObject(FScreenBitmap);
  FScreenBitmap = IsVertical() ? CreateCompatibleBitmap(screen, 1, std::max(page.Height(), 1))
                               : CreateCompatibleBitmap(screen, std::max(page.Width(), 1), 1);
  ReleaseDC(nullptr, screen);
  if (p->OptionsHint().Contains(pohShowOnDrag)) {
    if (!p->FHintWindow) p->FHintWindow = new TdxPreviewHintWindow(p);
  } else {
    p->DestroyHint();
  }
}

// Moves the dragged line: puts back the pixels under the old place, saves those under the new one
// and draws there. NoDragPos only takes the line away. It needs the bitmap of BeginDrag, so the
// line must be removed before EndDrag deletes it.
void TdxPreviewMargin::SetDragPos(int Value) {
  TCustomdxPreview* p = Preview();
  if (!p || !p->HandleAllocated()) return;
  // Clamped before the comparison, so moving the mouse on beyond a stop repaints nothing and
  // reports no drag.
  if (Value != NoDragPos) Value = std::clamp(Value, MinPos(), MaxPos());
  if (Value == FDragPos) return;
  const TRect page = PageRect();
  const int w = IsVertical() ? 1 : page.Width(), h = IsVertical() ? page.Height() : 1;
  auto origin = [&](int C) { return IsVertical() ? Point(C, page.Top) : Point(page.Left, C); };
  HDC dc = GetDC(p->Handle());
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, FScreenBitmap);
  if (FDragPos != NoDragPos) {
    const TPoint o = origin(FDragPos);
    BitBlt(dc, o.X, o.Y, w, h, mem, 0, 0, SRCCOPY);
  }
  // Set before the hint is shown, because GetHintText reads the dragged value through FDragPos.
  FDragPos = Value;
  if (Value != NoDragPos) {
    if (p->FHintWindow) {
      TPoint c;
      GetCursorPos(&c);
      ScreenToClient(p->Handle(), &c);
      // The hint follows the clamped line across and the cursor along it.
      if (IsVertical()) c.X = Value;
      else c.Y = Value;
      ClientToScreen(p->Handle(), &c);
      p->FHintWindow->ActivateHint(c, GetHintText(), this);
    }
    const TPoint o = origin(Value);
    // The pixels must be saved before Draw, or the next move would put the line itself back.
    BitBlt(mem, 0, 0, w, h, dc, o.X, o.Y, SRCCOPY);
    Draw(dc);
  }
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  ReleaseDC(p->Handle(), dc);
  // Reported last, when the device contexts are released and the line stands at its new place.
  if (Value != NoDragPos) p->DoDragMargin(this);
}

void TdxPreviewMargin::EndDrag() {
  TCustomdxPreview* p = Preview();
  if (!p) return;
  p->DestroyHint();
  if (FScreenBitmap) DeleteObject(FScreenBitmap);
  FScreenBitmap = nullptr;
  InvertLine(ValueToPixel(FValue));
  p->DoAfterDragMargin(this);
}

// A fixed record, low byte first on any machine: maximum at 0, minimum at 4, value at 8, then the
// two flags at 12 and 13. A value of 254 is written as FE 00 00 00. TdxPreviewMargin::ReadData
// uses the same offsets.
void TdxPreviewMargin::WriteData(TStream* Stream) const {
  uint8_t rec[TdxPreviewMargins::RecordSize];
  auto put = [&](int Offset, int32_t V) {
    const uint32_t u = uint32_t(V);
    for (int i = 0; i < 4; ++i) rec[Offset + i] = uint8_t(u >> (8 * i));
  };
  put(0, FMaxValue);
  put(4, FMinValue);
  put(8, FValue);
  rec[12] = FEnabled ? 1 : 0;
  rec[13] = FVisible ? 1 : 0;
  Stream->WriteBuffer(rec, sizeof(rec));
}

// Sets the fields directly, so neither limits nor events apply. The record must already have
// passed the checks of TdxPreviewMargins::ReadData.
void TdxPreviewMargin::ReadData(const uint8_t* Record) {
  auto get = [&](int Offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(Record[Offset + i]) << (8 * i);
    return int32_t(u);
  };
  FMaxValue = get(0);
  FMinValue = get(4);
  FValue = get(8);
  FEnabled = Record[12] != 0;
  FVisible = Record[13] != 0;
}

// ---------------------------------------------------------------------------------------------
// TdxPreviewMargins

TdxPreviewMargins::TdxPreviewMargins(TCustomdxPreview* Preview) : FPreview(Preview) {
  CreateItems(nullptr);
}

TdxPreviewMargins::~TdxPreviewMargins() = default;

// Builds new margins in the order of their kinds, so an item's index is its kind. Pointers to the
// former items are invalid afterwards.
void TdxPreviewMargins::CreateItems(const TdxPreviewMargins* Source) {
  FItems.clear();
  for (int k = pmLeft; k <= pmFooter; ++k) {
    FItems.push_back(std::make_unique<TdxPreviewMargin>(this, TdxPreviewMarginType(k)));
    if (Source) FItems.back()->Assign(Source->Items(k));
  }
}

void TdxPreviewMargins::Assign(TPersistent* Source) {
  // A null source resets the margins to their defaults. Assigning to itself must stop here,
  // because CreateItems clears the items before it copies from the source.
  if (!Source || dynamic_cast<TdxPreviewMargins*>(Source)) {
    if (Source == this) return;
    // The margin being dragged is about to be destroyed, so the mouse capture is given up first.
    if (FPreview && FPreview->DraggingMargin()) ReleaseCapture();
    CreateItems(static_cast<TdxPreviewMargins*>(Source));
    if (FPreview && !FPreview->IsUpdateLocked()) FPreview->Invalidate();
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TdxPreviewMargins::GetOwner() { return FPreview; }

void TdxPreviewMargins::WriteData(TStream* Stream) const {
  for (const auto& m : FItems) m->WriteData(Stream);
}

void TdxPreviewMargins::ReadData(TStream* Stream) {
  // Outside data: exactly seven records with flag bytes 0 or 1, or nothing changes.
  const Int64 size = Stream->Size() - Stream->Position();
  constexpr int expected = RecordSize * (pmFooter + 1);
  if (size != expected)
    throw EReadError(Format("Margins data of %d bytes, %d expected", {int(size), expected}));
  uint8_t data[expected];
  Stream->ReadBuffer(data, expected);
  for (int k = 0; k <= pmFooter; ++k) {
    const uint8_t* rec = data + k * RecordSize;
    if (rec[12] > 1 || rec[13] > 1)
      throw EReadError(Format("Margins data: flags of record %d are not 0 or 1", {k}));
  }
  for (int k = 0; k <= pmFooter; ++k) FItems[size_t(k)]->ReadData(data + k * RecordSize);
}

// ---------------------------------------------------------------------------------------------
// TdxPreviewHintWindow

TdxPreviewHintWindow::TdxPreviewHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  NONCLIENTMETRICS ncm;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    HFONT f = CreateFontIndirect(&ncm.lfStatusFont);
    Font()->SetHandle(f);
  } else {
    Font()->SetSize(8);
  }
}

// A disabled popup without parent: it takes neither mouse nor activation from the drag, and it may
// reach beyond the preview's window.
void TdxPreviewHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
}

bool TdxPreviewHintWindow::Shown() const { return HandleAllocated() && IsWindowVisible(FHandle); }

void TdxPreviewHintWindow::Dispatch(TMessage& Message) {
  // Paint fills the whole client area, so erasing first would only flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// Shows the text beside P, in screen coordinates. While the hint is visible P is ignored and the
// size only grows, so the window stays near its first anchor and does not jitter as the number
// changes during a drag.
void TdxPreviewHintWindow::ActivateHint(TPoint P, const AnsiString& Text,
                                        TdxPreviewMargin* Margin) {
  if (Application) Application->CancelHint();
  SetCaption(Text);
  HandleNeeded();
  TRect r(0, 0, GetSystemMetrics(SM_CXSCREEN), 0);
  {
    HDC dc = GetDC(FHandle);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    DrawText(dc, Text.c_str(), int(Text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(FHandle, dc);
  }
  // Three pixels on each side: one for the edge and two between edge and text, as Paint lays them
  // out.
  int w = r.Width() + 6, h = r.Height() + 6;
  const bool visible = Shown();
  if (visible) {
    w = std::max(w, Width());
    h = std::max(h, Height());
  } else {
    FAnchor = P;
  }
  TPoint o = FAnchor;
  if (!Margin) {
    o.X = FAnchor.X - GetSystemMetrics(SM_CXVSCROLL) - w;
  } else {
    // The hint goes to the side where the margin's line does not run through it at the anchor.
    switch (Margin->Kind()) {
    case pmRight:
    case pmBottom:
    case pmFooter: o = Point(FAnchor.X + 5, FAnchor.Y + 5); break;
    case pmLeft:
    case pmGutter: o = Point(FAnchor.X - 5 - w, FAnchor.Y + 5); break;
    default: o = Point(FAnchor.X + 5, FAnchor.Y - 5 - h); break;
    }
  }
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Kept on the screen: at 1920 pixels a hint 100 wide meant for 1880 moves to 1820. The left and
  // top checks come last, so a hint larger than the screen still shows its beginning.
  if (o.X + w > sw) o.X = sw - w;
  if (o.Y + h > sh) o.Y = sh - h;
  if (o.X < 0) o.X = 0;
  if (o.Y < 0) o.Y = 0;
  if (visible) {
    if (w == Width() && h == Height()) {
      ::SetWindowPos(FHandle, HWND_TOPMOST, o.X, o.Y, w, h, SWP_NOACTIVATE);
      Invalidate();
      return;
    }
    // A hint that must grow is hidden first and shown again at its new size.
    ShowWindow(FHandle, SW_HIDE);
  }
  SetBoundsRect(TRect(o.X, o.Y, o.X + w, o.Y + h));
  ::SetWindowPos(FHandle, HWND_TOPMOST, o.X, o.Y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void TdxPreviewHintWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(&r, -1, -1);
  HBRUSH bk = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &r, bk);
  DeleteObject(bk);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  SetBkColor(dc, GetSysColor(COLOR_INFOBK));
  SetBkMode(dc, OPAQUE);
  TRect t = r;
  t.Left += 2;
  t.Top += 2;
  const AnsiString text = Caption();
  DrawText(dc, text.c_str(), int(text.size()), &t, DT_NOPREFIX);
  SelectObject(dc, old);
}

// ---------------------------------------------------------------------------------------------
// TdxPreviewPageBackground

TdxPreviewPageBackground::TdxPreviewPageBackground(TCustomdxPreview* Preview)
    : FPreview(Preview), FWorkBitmap(std::make_unique<TBitmap>()) {}

TdxPreviewPageBackground::~TdxPreviewPageBackground() = default;

// A centred picture is scaled to the zoom in a work bitmap and then drawn one to one; other modes,
// and a zoom of 100, go to the base class.
void TdxPreviewPageBackground::PaintEx(TCanvas* Canvas, const TRect& Rect, int Denominator,
                                       int Numerator) {
  const int zoom = FPreview ? FPreview->ZoomFactor() : 100;
  if (Mode() == bmPicture && PictureMode() == ppmCenter && zoom != 100 && !Picture()->Empty()) {
    // At 50 percent a picture of 200 by 100 becomes 100 by 50. One pixel at 25 percent rounds to
    // 0, and then nothing is painted.
    const int w = MulDiv(Picture()->Width(), zoom, 100), h = MulDiv(Picture()->Height(), zoom, 100);
    if (w <= 0 || h <= 0) return;
    FWorkBitmap->SetSize(w, h);
    FWorkBitmap->Canvas()->StretchDraw(TRect(0, 0, w, h), Picture());
    DrawPicture(FWorkBitmap.get(), Canvas, Rect, 1, 1, ppmCenter);
    return;
  }
  TdxBackground::PaintEx(Canvas, Rect, Denominator, Numerator);
}

void TdxPreviewPageBackground::DoChange(int Flags) {
  TdxBackground::DoChange(Flags);
  // Changes that do not affect painting, and those inside an update lock of the background or the
  // preview, cause no repaint.
  if (FPreview && IsPaintingChange(Flags) && !IsUpdateLocked() && !FPreview->IsUpdateLocked())
    FPreview->InvalidateVisiblePages();
}

void TdxPreviewPageBackground::DoApply() {
  TdxBackground::DoApply();
  if (FPreview && !FPreview->IsUpdateLocked()) FPreview->InvalidateVisiblePages();
}
