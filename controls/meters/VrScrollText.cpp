/*
 * Keeps two pictures ready and combines them at a moving offset. BuildBitmaps redraws both
 * whenever the size, font, caption, colours or edge settings change, and is the only place that
 * sets the key colour. TimerTick moves FPosition and asks for a repaint; Paint reads FPosition,
 * the key colour and both bitmaps and changes none of them. BandWidth comes from the text bitmap,
 * so the limits of the travel follow the last build.
 */
#include "controls/meters/VrScrollText.h"

#include <algorithm>
#include <cstdint>

#include "controls/meters/VrSysUtils.h"
#include "controls/meters/VrThreads.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

// The defaults for Active, Interval, PixelStep, ScrollDirection, EdgeWidth and EdgeStyle repeat
// the starting values set by the constructor and the member initialisers. Change both places
// together.
BEGIN_PUBLISHED(TVrScrollText, TVrGraphicImageControl)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY_DEFAULT(Interval, 50)
  PUBLISH_PROPERTY_DEFAULT(Threaded, true)
  PUBLISH_PROPERTY_DEFAULT(PixelStep, 1)
  PUBLISH_PROPERTY_DEFAULT(ScrollDirection, sdLeftToRight)
  PUBLISH_PROPERTY_DEFAULT(EdgeWidth, 15)
  PUBLISH_PROPERTY_DEFAULT(EdgeStyle, esBoth)
END_PUBLISHED(TVrScrollText, TVrGraphicImageControl)

namespace {
// Text is drawn with smoothed edges, which would leave a fringe of half-key pixels around the
// holes: each pixel between the band colour and the key becomes whichever it lies nearer.
void SharpenLetters(TBitmap* Bitmap, COLORREF Band, COLORREF Key) {
  auto channel = [](COLORREF C, int Shift) { return int((C >> Shift) & 0xFF); };
  // COLORREF keeps red in its lowest byte, so shifts 0, 8 and 16 give red, green and blue. The
  // pixels built below hold red at bit 16 instead.
  const int dr = channel(Key, 0) - channel(Band, 0), dg = channel(Key, 8) - channel(Band, 8),
            db = channel(Key, 16) - channel(Band, 16);
  const Int64 span = Int64(dr) * dr + Int64(dg) * dg + Int64(db) * db;
  // Equal colours give no direction to measure along, and every pixel would count as key.
  if (span == 0) return;
  const uint32_t bandPixel =
      0xFF000000u | (channel(Band, 0) << 16) | (channel(Band, 8) << 8) | channel(Band, 16);
  const uint32_t keyPixel =
      0xFF000000u | (channel(Key, 0) << 16) | (channel(Key, 8) << 8) | channel(Key, 16);
  for (int y = 0; y < Bitmap->Height(); ++y) {
    auto* row = static_cast<uint32_t*>(Bitmap->ScanLine(y)); // BGRA: 0xAARRGGBB
    for (int x = 0; x < Bitmap->Width(); ++x) {
      const uint32_t p = row[x];
      if (p == bandPixel || p == keyPixel) continue;
      const int r = int((p >> 16) & 0xFF) - channel(Band, 0);
      const int g = int((p >> 8) & 0xFF) - channel(Band, 8);
      const int b = int(p & 0xFF) - channel(Band, 16);
      // Projects the pixel's distance from the band colour onto the line from band to key; half of
      // span is the midpoint. With a black band and key (0,128,0), span is 16384: green 64 gives 2
      // * 8192 and becomes key, green 63 gives 16128 and becomes band.
      const Int64 along = Int64(r) * dr + Int64(g) * dg + Int64(b) * db;
      row[x] = 2 * along >= span ? keyPixel : bandPixel;
    }
  }
  if (Bitmap->Height() > 0) Bitmap->ScanLine(0); // the pixels changed
}
} // namespace

TVrScrollText::TVrScrollText(TComponent* AOwner)
    : TVrGraphicImageControl(AOwner), FTextBitmap(new TBitmap), FEdgeBitmap(new TBitmap),
      FTimer(new TVrTimer(nullptr)) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetBounds(Left(), Top(), 70, 18);
  // The band of an empty caption is two widths long, so this equals Width - BandWidth, the start
  // of a left-to-right run: 70 - 140 = -70.
  FPosition = -Width();
  FTimer->SetInterval(50);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(MakeEvent<&TVrScrollText::TimerTick>(this));
}

TVrScrollText::~TVrScrollText() {
  // First: the worker ends, and a tick already handed over finds the timer silenced.
  FTimer.reset();
}

Integer TVrScrollText::BandWidth() const { return FTextBitmap->Width(); }

void TVrScrollText::Loaded() {
  // The base call comes first because BuildBitmaps does nothing while csLoading is set.
  TVrGraphicImageControl::Loaded();
  BuildBitmaps();
}

void TVrScrollText::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool sized = AWidth != Width() || AHeight != Height();
  TVrGraphicImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // FTimer is the last member constructed, so a non-null timer means both bitmaps exist.
  if (sized && FTimer) BuildBitmaps();
}

void TVrScrollText::Dispatch(TMessage& Message) {
  TVrGraphicImageControl::Dispatch(Message);
  if (Message.Msg == CM_COLORCHANGED) BuildBitmaps();
}

void TVrScrollText::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (!ComponentState().Contains(csDesigning)) FTimer->SetEnabled(Value);
}

Integer TVrScrollText::Interval() const { return Integer(FTimer->Interval()); }

void TVrScrollText::SetInterval(Integer Value) {
  // The cast to Cardinal would turn -1 into 4294967295 milliseconds.
  if (Value < 0) throw ERangeError("Range check error");
  FTimer->SetInterval(Cardinal(Value));
}

bool TVrScrollText::Threaded() const { return FTimer->TimerType() == ttThread; }
void TVrScrollText::SetThreaded(bool Value) { FTimer->SetTimerType(Value ? ttThread : ttSystem); }

void TVrScrollText::SetScrollDirection(TScrollDirection Value) {
  if (Value == FScrollDirection) return;
  FScrollDirection = Value;
  if (!ComponentState().Contains(csDesigning))
    FPosition = Value == sdRightToLeft ? 0 : CheckedSub(Width(), BandWidth());
  BuildBitmaps();
}

void TVrScrollText::SetEdgeWidth(Integer Value) {
  if (Value == FEdgeWidth) return;
  FEdgeWidth = Value;
  BuildBitmaps();
}

void TVrScrollText::SetEdgeStyle(TEdgeStyle Value) {
  if (Value == FEdgeStyle) return;
  FEdgeStyle = Value;
  BuildBitmaps();
}

void TVrScrollText::BuildBitmaps() {
  // Setters that run during loading stop here; Loaded then does one build with the final values.
  if (ComponentState().Contains(csLoading)) return;
  const Integer w = Width(), h = Height();
  const AnsiString caption = Caption();

  TCanvas* tc = FTextBitmap->Canvas();
  // The font must be in place before the caption is measured. This also restores the colour that
  // the previous build replaced with the key.
  tc->Font()->Assign(Font());
  const TSize text = tc->TextExtent(caption);
  const Integer bandWidth = CheckedAdd(text.cx, CheckedMul(2, w));
  FTextBitmap->SetSize(bandWidth, h);
  tc->Brush()->SetStyle(bsSolid);
  tc->Brush()->SetColor(Color());
  tc->FillRect(TRect(0, 0, bandWidth, h));
  // The key must differ from both colours the band and the letters show.
  FKeyColor = Font()->Color() == clGreen || Color() == clGreen ? clRed : clGreen;
  FTextBitmap->SetTransparentColor(FKeyColor);
  FTextBitmap->SetTransparent(true);
  tc->Font()->SetColor(FKeyColor);
  // A clear brush keeps TextOut from filling the box behind the letters.
  tc->Brush()->SetStyle(bsClear);
  // Centring leaves one control width of plain band on each side. With a width of 70 and a caption
  // of 100 the band is 240 and the text starts at 120 - 50 = 70.
  tc->TextOut(bandWidth / 2 - text.cx / 2, h / 2 - text.cy / 2, caption);
  SharpenLetters(FTextBitmap.get(), ColorToRGB(Color()), ColorToRGB(FKeyColor));

  FEdgeBitmap->SetSize(w, h);
  TCanvas* ec = FEdgeBitmap->Canvas();
  ec->Brush()->SetStyle(bsSolid);
  ec->Brush()->SetColor(Font()->Color());
  ec->FillRect(TRect(0, 0, w, h));
  ec->Pen()->SetWidth(1);
  ec->Pen()->SetMode(pmCopy);
  for (Integer i = 0; i < FEdgeWidth; ++i) {
    // With a single column there is nothing to fade across: FadeColor gives the band colour.
    ec->Pen()->SetColor(FadeColor(Color(), Font()->Color(), i + 1, FEdgeWidth));
    if (FEdgeStyle == esLeft || FEdgeStyle == esBoth) {
      ec->MoveTo(i, 0);
      // LineTo leaves out its end point, so ending at h still fills row h - 1.
      ec->LineTo(i, h);
    }
    if (FEdgeStyle == esRight || FEdgeStyle == esBoth) {
      ec->MoveTo(w - i - 1, 0);
      ec->LineTo(w - i - 1, h);
    }
  }
  // The designer shows the caption at rest in the middle of the control.
  if (ComponentState().Contains(csDesigning)) FPosition = w / 2 - bandWidth / 2;
  UpdateControl();
}

void TVrScrollText::Paint() {
  PrepareBackground();
  HDC dc = BitmapCanvas()->Handle();
  const Integer w = Width(), h = Height();
  BitBlt(dc, 0, 0, w, h, FEdgeBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Only the part of the band inside the view is put down: the band is about three views long
  // and this runs twenty times a second.
  const Integer from = std::max(0, -FPosition);
  const Int64 to = std::min<Int64>(Int64(w) - FPosition, BandWidth());
  if (to > from)
    TransparentBlt(dc, FPosition + from, 0, Integer(to - from), h, FTextBitmap->Canvas()->Handle(),
                   from, 0, Integer(to - from), h, ColorToRGB(FKeyColor));
  TVrGraphicImageControl::Paint();
}

void TVrScrollText::TimerTick(TObject*) {
  if (Enabled()) {
    // The position at which the caption is just left of the view. Both ends of the travel show no
    // letters, so the jump from one to the other is not seen: with width 70 and band 240, a
    // left-to-right run goes from -170 up to -1 and then back to -170.
    const Integer last = CheckedSub(Width(), BandWidth());
    if (FScrollDirection == sdLeftToRight) {
      FPosition = CheckedAdd(FPosition, FPixelStep);
      if (FPosition >= 0) FPosition = last;
    } else {
      FPosition = CheckedSub(FPosition, FPixelStep);
      if (FPosition <= last) FPosition = 0;
    }
  }
  UpdateControl();
}
