// Metafile playback: the records of WMF and EMF pictures drawn with the drawing layer's own
// primitives. The player keeps the metafile's device state (map mode, window and viewport, world
// transform, selected objects, clip, path) itself and hands the target DC shapes in its device
// pixels, so the target's own map mode never meets the metafile's.

#include "platform/gdi/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/rtl/CodePages.h"

namespace {

// Reads WMF and EMF records from a byte view and draws them on a DC. PlayMetafileData tells the
// format from the first bytes, gives the DC plain pixel mapping and runs a TPlayer, whose loop
// hands the records to EmfRecord or WmfRecord. These change the state S, or map logical points
// through Map and pass them to shared drawing helpers that keep to the visible box. A change to
// the mapping must be followed by Changed, and one to the clip by ApplyClip, or later shapes use
// stale values. ReadMetafileFrame works apart from the player and yields just the picture's size.
constexpr uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t EmfSignature = 0x464D4520u; // " EMF"
// Device coordinates are held to this range before they reach the primitives and regions.
constexpr double CoordLimit = double(1 << 28);
// A path keeps at most this many points; a save stack at most this many states.
constexpr size_t MaxPathPoints = size_t(1) << 22;
constexpr size_t MaxSavedStates = 1024;
// Object tables (the header's count, held to this).
constexpr size_t MaxObjects = 65536;
// Limits the scaled height and width of a font, so an extreme transform cannot ask for a huge one.
constexpr int MaxFontPixels = 4096;
constexpr double Pi = std::numbers::pi;

// Little-endian reads that answer 0 past the end.
struct TBytes {
  // A view, not a copy: the bytes must outlive the reader and the records cut from it.
  std::string_view D;
  // Compared by subtraction because At + Len could wrap. With 10 bytes, At 8 and Len 4 the test is
  // 4 <= 2, which fails; an At beyond the end already fails the first test.
  bool Has(size_t At, size_t Len) const { return At <= D.size() && Len <= D.size() - At; }
  uint8_t U8(size_t At) const { return At < D.size() ? uint8_t(D[At]) : 0; }
  uint16_t U16(size_t At) const { return Has(At, 2) ? uint16_t(U8(At) | U8(At + 1) << 8) : 0; }
  int16_t I16(size_t At) const { return int16_t(U16(At)); }
  uint32_t U32(size_t At) const {
    return Has(At, 4) ? uint32_t(U16(At)) | uint32_t(U16(At + 2)) << 16 : 0;
  }
  int32_t I32(size_t At) const { return int32_t(U32(At)); }
  float F32(size_t At) const {
    const uint32_t u = U32(At);
    float f;
    std::memcpy(&f, &u, 4);
    // Infinity and NaN would spread through every product of a transform, so they read as 0.
    return std::isfinite(f) ? f : 0.0f;
  }
  std::string_view Sub(size_t At, size_t Len) const {
    // An out-of-range request gives an empty view, not a shortened one.
    return Has(At, Len) ? D.substr(At, Len) : std::string_view();
  }
};

struct TPt {
  double X = 0, Y = 0;
};

// x' = x M11 + y M21 + Dx, y' = x M12 + y M22 + Dy.
struct TXform {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  TPt Apply(double X, double Y) const { return {X * M11 + Y * M21 + Dx, X * M12 + Y * M22 + Dy}; }
  TPt Apply(TPt P) const { return Apply(P.X, P.Y); }
  // An exact test: a turn by 90 degrees also fails it and takes the polygon route.
  bool AxisAligned() const { return M12 == 0 && M21 == 0; }
  // The length of a mapped unit step, so it is never negative; a mirrored axis shows only in the
  // sign of M11.
  double ScaleX() const { return std::hypot(M11, M12); }
  double ScaleY() const { return std::hypot(M21, M22); }
};
// A first, then B.
TXform Then(const TXform& A, const TXform& B) {
  // The order matters. Doubling and then moving by 10 takes x = 3 to 16; moving first and then
  // doubling takes it to 26.
  return {A.M11 * B.M11 + A.M12 * B.M21,      A.M11 * B.M12 + A.M12 * B.M22,
          A.M21 * B.M11 + A.M22 * B.M21,      A.M21 * B.M12 + A.M22 * B.M22,
          A.Dx * B.M11 + A.Dy * B.M21 + B.Dx, A.Dx * B.M12 + A.Dy * B.M22 + B.Dy};
}

TRect Normalized(const TRect& R) {
  return TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
               std::max(R.Top, R.Bottom));
}

int ToInt(double V) {
  // Only NaN differs from itself. It has to be caught before the clamp, which does nothing useful
  // with it, while infinities are simply held to the limit.
  if (!(V == V)) return 0;
  return int(std::lround(std::clamp(V, -CoordLimit, CoordLimit)));
}
// A COLORREF keeps its colour in the low three bytes; the top byte is dropped so that two equal
// colours compare and draw alike.
COLORREF ColorOf(uint32_t V) { return V & 0xFFFFFF; }

// A region handle owned by its holder; copies duplicate the region.
class TRgn {
public:
  TRgn() = default;
  explicit TRgn(HRGN H) : FH(H) {}
  // Declaring the copy operations leaves the class without move operations, so std::move on a TRgn
  // still duplicates the region. That is slower but keeps one owner per handle.
  TRgn(const TRgn& O) : FH(O.FH ? Copy(O.FH) : nullptr) {}
  TRgn& operator=(const TRgn& O) {
    // Without the self-check nothing would be lost, since the copy is made before Reset deletes
    // the old region, but a needless duplicate would be created.
    if (this != &O) Reset(O.FH ? Copy(O.FH) : nullptr);
    return *this;
  }
  ~TRgn() { Reset(nullptr); }
  HRGN Get() const { return FH; }
  void Reset(HRGN H) {
    // The holder deletes its former region, so a handle passed to Reset or the constructor must
    // not be deleted by the caller as well.
    if (FH) DeleteObject(FH);
    FH = H;
  }
  static HRGN Copy(HRGN H) {
    // CombineRgn writes into an existing region, so an empty one is made first.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(r, H, nullptr, RGN_COPY);
    return r;
  }

private:
  HRGN FH = nullptr;
};

// Objects are shared and constant once stored. A record that deletes a table slot therefore does
// not disturb the state, or a saved state, that still has the object selected.
struct TMetaObject {
  enum TKind { PenKind, BrushKind, FontKind, OtherKind } Kind = OtherKind;
  int Style = 0;    // pen or brush style
  double Width = 0; // pen width in logical units; 0: one pixel whatever the scale
  COLORREF Color = 0;
  int Hatch = 0;
  std::shared_ptr<const TImageData> Pattern; // pattern brushes
  LOGFONT Font;
};
using TObjectRef = std::shared_ptr<const TMetaObject>;

TObjectRef MakePen(int Style, double Width, COLORREF Color) {
  auto o = std::make_shared<TMetaObject>();
  o->Kind = TMetaObject::PenKind;
  o->Style = Style;
  o->Width = Width;
  o->Color = Color;
  return o;
}
TObjectRef MakeBrush(int Style, COLORREF Color, int Hatch) {
  auto o = std::make_shared<TMetaObject>();
  o->Kind = TMetaObject::BrushKind;
  o->Style = Style;
  o->Color = Color;
  o->Hatch = Hatch;
  return o;
}
TObjectRef MakeFont(const LOGFONT& F) {
  auto o = std::make_shared<TMetaObject>();
  o->Kind = TMetaObject::FontKind;
  o->Font = F;
  return o;
}

// The stock objects a metafile names by index (the high bit set in an EMF).
TObjectRef StockObject(uint32_t Index) {
  // A new object is built on each call, so two requests for the same stock pen give different
  // pointers and the player makes the GDI pen again.
  switch (Index) {
  case WHITE_BRUSH: return MakeBrush(BS_SOLID, 0xFFFFFF, 0);
  case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, 0xC0C0C0, 0);
  case GRAY_BRUSH: return MakeBrush(BS_SOLID, 0x808080, 0);
  case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, 0x404040, 0);
  case BLACK_BRUSH: return MakeBrush(BS_SOLID, 0, 0);
  case NULL_BRUSH: return MakeBrush(BS_NULL, 0, 0);
  case WHITE_PEN: return MakePen(PS_SOLID, 0, 0xFFFFFF);
  case BLACK_PEN: return MakePen(PS_SOLID, 0, 0);
  case NULL_PEN: return MakePen(PS_NULL, 0, 0);
  default:
    // These indices all give a default LOGFONT, whichever stock font was named. An unknown index
    // gives null, which Select ignores.
    if (Index >= 10 && Index <= 17) return MakeFont(LOGFONT{});
    return nullptr;
  }
}

// A DIB (header, palette, rows) as pixels; null when it cannot be read.
std::shared_ptr<const TImageData> ReadDib(std::string_view Info, std::string_view Bits) {
  // 12 bytes is the size of the smallest DIB header.
  if (Info.size() < 12) return nullptr;
  try {
    // EMF records keep the header and the rows apart and WMF records keep them together; joining
    // them lets one reader serve both. WMF callers pass everything in Info and leave Bits empty.
    std::string dib(Info);
    dib.append(Bits);
    return std::make_shared<const TImageData>(ReadBmp(dib));
  } catch (const EInvalidGraphic&) {
    // An unreadable picture costs only its own record: the callers skip it or fall back, and
    // playback goes on.
    return nullptr;
  }
}

// The points are already in device pixels, so a transform that changes later does not move figures
// added earlier.
struct TFigure {
  std::vector<TPt> Points;
  bool Closed = false;
};

// Sutherland-Hodgman against an axis-aligned box: exact for fills; the edges it adds lie on the
// box, which the caller keeps outside what can be seen.
std::vector<TPt> ClipPolygon(const std::vector<TPt>& In, const TRect& Box) {
  // Each of the four passes cuts the result of the last one against one side of the box: left,
  // right, top, bottom. The loop stops early once nothing is left.
  std::vector<TPt> cur = In, next;
  for (int edge = 0; edge < 4 && !cur.empty(); ++edge) {
    const auto inside = [&](TPt P) {
      switch (edge) {
      case 0: return P.X >= Box.Left;
      case 1: return P.X <= Box.Right;
      case 2: return P.Y >= Box.Top;
      default: return P.Y <= Box.Bottom;
      }
    };
    // Called only for points on opposite sides of the edge, so the divisor is not 0. For a left
    // side at 0, (-10, 0) to (10, 20) gives t = 0.5 and the point (0, 10).
    const auto cross = [&](TPt A, TPt B) {
      double t;
      if (edge < 2) {
        const double x = edge == 0 ? Box.Left : Box.Right;
        t = (x - A.X) / (B.X - A.X);
        return TPt{x, A.Y + t * (B.Y - A.Y)};
      }
      const double y = edge == 2 ? Box.Top : Box.Bottom;
      t = (y - A.Y) / (B.Y - A.Y);
      return TPt{A.X + t * (B.X - A.X), y};
    };
    next.clear();
    for (size_t i = 0; i < cur.size(); ++i) {
      // The index wraps round, so the closing edge from the last point to the first is cut too.
      const TPt a = cur[i], b = cur[(i + 1) % cur.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) next.push_back(a);
      // Added after a and before b is handled, which keeps the points in their order round the
      // shape.
      if (ia != ib) next.push_back(cross(a, b));
    }
    cur.swap(next);
  }
  return cur;
}

// Liang-Barsky: the part of segment A-B inside Box, false when none.
bool ClipSegment(TPt& A, TPt& B, const TRect& Box) {
  // t0 and t1 bound the part kept, as fractions of the way from A to B. For x from -10 to 10 and a
  // box from 0 to 5, the left side raises t0 to 10/20 = 0.5, the right side lowers t1 to 15/20 =
  // 0.75, and the result runs from 0 to 5.
  double t0 = 0, t1 = 1;
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {A.X - Box.Left, Box.Right - A.X, A.Y - Box.Top, Box.Bottom - A.Y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is either wholly outside it or not limited by it,
    // and dividing would fail.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // A is overwritten before B is worked out, so its old value is kept.
  const TPt a = A;
  A = {a.X + t0 * dx, a.Y + t0 * dy};
  B = {a.X + t1 * dx, a.Y + t1 * dy};
  return true;
}

// Points of the ellipse in L,T,R,B from angle A0 over Sweep (radians, counter-clockwise on the
// screen as angles grow), logical coordinates.
void EllipsePoints(double L, double T, double R, double B, double A0, double Sweep,
                   std::vector<TPt>& Out) {
  const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
  // About 16 steps per radian: a full turn gives 100 segments and a quarter turn 25. Small sweeps
  // still get 8, and huge ones stop at 256.
  const int n = std::clamp(int(std::abs(Sweep) * 16), 8, 256);
  for (int i = 0; i <= n; ++i) {
    const double a = A0 + Sweep * i / n;
    // The sine is subtracted because y grows downwards. Both end points are included, so n + 1
    // points are added.
    Out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
}

void BezierPoints(TPt P0, TPt P1, TPt P2, TPt P3, std::vector<TPt>& Out) {
  constexpr int Steps = 16;
  // Starts at 1 because P0 is expected to be in Out, or drawn from, already. The last step has t =
  // 1 and lands exactly on P3, where the next curve begins.
  for (int i = 1; i <= Steps; ++i) {
    const double t = double(i) / Steps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    Out.push_back(
        {a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y});
  }
}

// All that a save record keeps: Save pushes a copy of the whole struct. The pen, brush and font
// are shared by the copies, while the clip region is duplicated.
struct TState {
  int MapMode = MM_TEXT;
  TPt WinOrg{0, 0}, WinExt{1, 1}, VpOrg{0, 0}, VpExt{1, 1};
  TXform World;
  TObjectRef Pen, Brush, Font;
  TPt Pos;   // current position, logical
  TRgn Clip; // the metafile's clip in the target's device pixels; none when null
  int PolyFill = ALTERNATE;
  UINT TextAlign = 0;
  COLORREF BkColor = 0xFFFFFF, TextColor = 0;
  int BkMode = OPAQUE, Rop2 = R2_COPYPEN;
  bool Clockwise = false;
};

class TPlayer {
public:
  TPlayer(HDC DC, const TRect& DeviceRect, bool Enhanced)
      : Dc(DC), Dest(DeviceRect), Enhanced(Enhanced) {
    // Dest itself is kept as given, since a mirrored destination must give a negative scale; only
    // the clip needs ordered corners.
    const TRect r = Normalized(Dest);
    HRGN base = CreateRectRgnIndirect(&r);
    HRGN given = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only when the DC has a clip region. Otherwise the destination rectangle
    // alone is the base.
    if (GetClipRgn(Dc, given) == 1) CombineRgn(base, base, given, RGN_AND);
    DeleteObject(given);
    Base.Reset(base);
    S.Pen = StockObject(BLACK_PEN);
    S.Brush = StockObject(WHITE_BRUSH);
    S.Font = StockObject(SYSTEM_FONT);
    // Needs Base, and sets Visible, which the drawing helpers rely on from the first record.
    ApplyClip();
    ApplyAttributes();
  }
  ~TPlayer() {
    for (HGDIOBJ o : {HGDIOBJ(RealPen), HGDIOBJ(RealBrush), HGDIOBJ(RealFont)})
      if (o) DeleteObject(o);
  }
  // The player owns raw GDI handles, which a copy would delete a second time.
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  void PlayEmf(const TBytes& Data);
  void PlayWmf(const TBytes& Data, size_t Start, const TRect* Bounds);

private:
  HDC Dc;
  TRect Dest; // target device pixels
  bool Enhanced;
  TRgn Base; // the DC's clip at the start, cut to Dest
  // The bounding box of the clip in force, in device pixels. ApplyClip is the one place that sets
  // it.
  TRect Visible;
  TState S;
  // Kept in step with the SaveDC levels of the target, one entry for one level.
  std::vector<TState> Stack;
  // The metafile's object table, addressed by index. A null slot is free.
  std::vector<std::shared_ptr<const TMetaObject>> Objects;
  // EMF: reference-device pixels to target pixels, and the reference device's pixels per mm.
  TXform Frame;
  // 96 pixels per inch until PlayEmf finds usable device sizes in the header.
  TPt PixelsPerMm{96 / 25.4, 96 / 25.4};
  TXform Full;
  // Anything that alters the world transform, the window, the viewport, the map mode or Frame sets
  // this through Changed.
  bool FullStale = true;
  // Objects made on the target for the selected ones.
  HPEN RealPen = nullptr;
  HBRUSH RealBrush = nullptr;
  HFONT RealFont = nullptr;
  const TMetaObject* RealPenFor = nullptr;
  const TMetaObject* RealBrushFor = nullptr;
  const TMetaObject* RealFontFor = nullptr;
  int RealPenWidth = -1, RealFontHeight = 0, RealFontWidth = 0;
  // Paths (EMF).
  bool InPath = false;
  std::vector<TFigure> Path;
  size_t PathPoints = 0;

  // -- transforms
  const TXform& Map() {
    if (FullStale) {
      // Applied from the inside out: world transform, then window to viewport, then the fit of the
      // reference device's pixels into the destination.
      Full = Then(S.World, Then(PageTransform(), Frame));
      FullStale = false;
    }
    return Full;
  }
  TXform PageTransform() const {
    // A window extent of 0 counts as 1, so the divisions below stay finite.
    const auto ext = [](double V) { return V == 0 ? 1.0 : V; };
    double sx = 1, sy = 1;
    int mode = S.MapMode;
    if (!Enhanced) {
      // A WMF's window is mapped onto the destination (the viewport).
      sx = (Dest.Right - Dest.Left) / ext(S.WinExt.X);
      // With a window from 0 to 1000 and a destination 100 pixels wide starting at 50, the scale
      // is 0.1 and x = 500 lands on 100. The world transform and Frame stay at identity for a WMF.
      sy = (Dest.Bottom - Dest.Top) / ext(S.WinExt.Y);
      return {sx, 0, 0, sy, Dest.Left - S.WinOrg.X * sx, Dest.Top - S.WinOrg.Y * sy};
    }
    double unitsPerMm = 0;
    switch (mode) {
    case MM_LOMETRIC: unitsPerMm = 10; break;
    case MM_HIMETRIC: unitsPerMm = 100; break;
    case MM_LOENGLISH: unitsPerMm = 100 / 25.4; break;
    case MM_HIENGLISH: unitsPerMm = 1000 / 25.4; break;
    // A twip is 1/1440 inch, so at 96 pixels per inch one unit becomes 96 / 1440, or about 0.067
    // pixels.
    case MM_TWIPS: unitsPerMm = 1440 / 25.4; break;
    default: break;
    }
    if (unitsPerMm > 0) {
      sx = PixelsPerMm.X / unitsPerMm;
      // Negative because y grows upwards in the metric, English and twips modes.
      sy = -PixelsPerMm.Y / unitsPerMm;
    } else if (mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC) {
      sx = S.VpExt.X / ext(S.WinExt.X);
      sy = S.VpExt.Y / ext(S.WinExt.Y);
      if (mode == MM_ISOTROPIC) {
        // Both axes take the smaller scale, each keeping its sign: 2 and -3 become 2 and -2. The
        // picture thus fits the viewport without distortion.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
    } else {
      // Text mode only shifts; the extents play no part.
      return {1, 0, 0, 1, S.VpOrg.X - S.WinOrg.X, S.VpOrg.Y - S.WinOrg.Y};
    }
    return {sx, 0, 0, sy, S.VpOrg.X - S.WinOrg.X * sx, S.VpOrg.Y - S.WinOrg.Y * sy};
  }
  void Changed() { FullStale = true; }
  TPt Dev(double X, double Y) { return Map().Apply(X, Y); }

  // -- target state
  void ApplyAttributes() {
    // Brings the DC to the values in S at the start. Later records change S and the DC together,
    // so the two stay equal.
    SetBkColor(Dc, S.BkColor);
    SetTextColor(Dc, S.TextColor);
    SetBkMode(Dc, S.BkMode);
    SetROP2(Dc, S.Rop2);
    SetPolyFillMode(Dc, S.PolyFill);
  }
  void ApplyClip() {
    // Built from Base each time, so a metafile can narrow its clip or widen it again but cannot
    // draw outside the destination or the caller's own clip.
    HRGN eff = TRgn::Copy(Base.Get());
    if (S.Clip.Get()) CombineRgn(eff, eff, S.Clip.Get(), RGN_AND);
    SelectClipRgn(Dc, eff);
    GetRgnBox(eff, &Visible);
    // SelectClipRgn works with a copy, so the region made here is no longer needed.
    DeleteObject(eff);
  }
  // The box shapes are cut to: what can be seen, with room for the pen.
  TRect SafeBox(int Margin) const {
    TRect r = Visible;
    // The margin is the pen width plus 2 pixels. An edge added by cutting a shape then lies so far
    // out that its outline does not show.
    InflateRect(r, Margin + 2, Margin + 2);
    return r;
  }
  int PenPixels() {
    const TMetaObject* p = S.Pen.get();
    if (!p || p->Style == PS_NULL) return 0;
    // The square root of the determinant is the mean scale of both axes: a transform of 2 by 8
    // gives 4, and a pen 3 units wide becomes 12 pixels.
    const double scale = std::sqrt(std::abs(Map().M11 * Map().M22 - Map().M12 * Map().M21));
    const double w = p->Width * scale;
    // A pen wider than this covers the visible area anyway, so larger widths are not passed on.
    const double limit = 2.0 * (Visible.Width() + Visible.Height()) + 4;
    // A visible pen is at least one pixel wide, which also covers a logical width of 0. The value
    // 0 is left to mean no pen.
    return std::max(1, ToInt(std::min(w, limit)));
  }
  void UsePen() {
    const int w = PenPixels();
    // The width belongs to the test because the same pen needs another GDI pen after the scale
    // changes.
    if (RealPenFor == S.Pen.get() && RealPenWidth == w) return;
    const TMetaObject* p = S.Pen.get();
    HPEN pen = w == 0 || !p ? CreatePen(PS_NULL, 0, 0)
                            : CreatePen(std::clamp(p->Style & 7, 0, 6), w, p->Color);
    // The new pen is selected before the old one is deleted, since a selected object cannot be
    // deleted.
    SelectObject(Dc, pen);
    if (RealPen) DeleteObject(RealPen);
    RealPen = pen;
    RealPenFor = p;
    RealPenWidth = w;
  }
  void UseBrush() {
    if (RealBrushFor == S.Brush.get()) return;
    const TMetaObject* b = S.Brush.get();
    HBRUSH brush = nullptr;
    if (b && b->Pattern) {
      const TImageData& img = *b->Pattern;
      HBITMAP bm = CreateBitmap(img.Width, img.Height, 1, 32, img.Pixels.data());
      brush = CreatePatternBrush(bm);
      // The pattern brush holds its own copy of the bitmap.
      DeleteObject(bm);
    } else if (b && b->Style == BS_HATCHED) {
      brush = CreateHatchBrush(std::clamp(b->Hatch, 0, 5), b->Color);
    } else if (b && b->Style != BS_NULL) {
      brush = CreateSolidBrush(b->Color);
    }
    // Reached for a null style, for no brush, and when a brush could not be created. The shape is
    // then left unfilled.
    if (!brush) {
      LOGBRUSH lb;
      lb.lbStyle = BS_NULL;
      brush = CreateBrushIndirect(&lb);
    }
    SelectObject(Dc, brush);
    if (RealBrush) DeleteObject(RealBrush);
    RealBrush = brush;
    RealBrushFor = b;
  }
  void UseFont() {
    const TMetaObject* f = S.Font.get();
    LOGFONT lf = f ? f->Font : LOGFONT{};
    // The sign is kept, because a negative height asks for the character height and a positive one
    // for the cell height. The width starts at 0, which lets the font choose its natural width.
    const int h = std::clamp(ToInt(lf.lfHeight * Map().ScaleY()), -MaxFontPixels, MaxFontPixels);
    const int w = std::clamp(ToInt(lf.lfWidth * Map().ScaleX()), 0, MaxFontPixels);
    // The size is part of the test for the same reason as the pen width in UsePen.
    if (RealFontFor == f && RealFontHeight == h && RealFontWidth == w) return;
    lf.lfHeight = h;
    lf.lfWidth = w;
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(Dc, font);
    if (RealFont) DeleteObject(RealFont);
    RealFont = font;
    RealFontFor = f;
    RealFontHeight = h;
    RealFontWidth = w;
  }
  // After a restore the target holds the objects of the saved state.
  void ForgetRealised() {
    // RestoreDC has put other objects back into the DC, so the cached ones can no longer be taken
    // as selected. Clearing the keys makes the next drawing call create and select them again.
    RealPenFor = RealBrushFor = RealFontFor = nullptr;
    RealPenWidth = -1;
  }

  // -- objects
  void Store(size_t Index, TObjectRef Obj) {
    // An index read from the file may be anything; without the limit it could grow the table
    // without bound.
    if (Index >= MaxObjects) return;
    if (Index >= Objects.size()) Objects.resize(Index + 1);
    Objects[Index] = std::move(Obj);
  }
  // WMF: a new object takes the lowest free slot.
  void StoreFirstFree(TObjectRef Obj) {
    size_t i = 0;
    while (i < Objects.size() && Objects[i]) ++i;
    // A null object still fills its slot with an OtherKind placeholder. WMF records count on slot
    // numbers, so skipping one would make later select records pick the wrong object.
    Store(i, Obj ? std::move(Obj) : std::make_shared<TMetaObject>());
  }
  void Select(const TObjectRef& Obj) {
    // An empty slot or unknown index leaves the current selection alone.
    if (!Obj) return;
    switch (Obj->Kind) {
    case TMetaObject::PenKind: S.Pen = Obj; break;
    case TMetaObject::BrushKind: S.Brush = Obj; break;
    case TMetaObject::FontKind: S.Font = Obj; break;
    default: break;
    }
  }
  void SelectIndex(uint32_t Index) {
    // In an EMF, 0x80000007 names stock object 7, the black pen. WMF indices always refer to the
    // table.
    if (Enhanced && (Index & 0x80000000u)) Select(StockObject(Index & 0x7FFFFFFFu));
    else if (Index < Objects.size()) Select(Objects[Index]);
  }
  void Delete(uint32_t Index) {
    // Frees the slot for reuse; an object still selected lives on through the reference in S.
    if (Index < Objects.size()) Objects[Index].reset();
  }

  // -- save and restore
  void Save() {
    // Beyond the limit neither stack grows, so the two keep the same depth.
    if (Stack.size() >= MaxSavedStates) return;
    Stack.push_back(S);
    SaveDC(Dc);
  }
  void Restore(int Which) {
    // Negative: relative to the top; positive: the state saved as that number.
    size_t n = Which < 0                                    ? size_t(-int64_t(Which))
               : Which > 0 && size_t(Which) <= Stack.size() ? Stack.size() - size_t(Which) + 1
                                                            : 0;
    if (n == 0 || n > Stack.size()) return;
    // Copied before the stack is cut, which removes this state and the later ones.
    S = Stack[Stack.size() - n];
    Stack.resize(Stack.size() - n);
    RestoreDC(Dc, -int(n));
    ForgetRealised();
    // The restored state may have another mapping and clip, so the cached transform is dropped and
    // the clip rebuilt from S.
    Changed();
    ApplyClip();
  }

  // -- clipping
  TRgn RegionOfLogicalRect(double L, double T, double R, double B) {
    const TXform& m = Map();
    // Four mapped corners, not two, so that a turned or sheared rectangle clips as the shape it
    // really is.
    std::vector<TPt> poly = {m.Apply(L, T), m.Apply(R, T), m.Apply(R, B), m.Apply(L, B)};
    return RegionOfPolygons({poly}, ALTERNATE);
  }
  TRgn RegionOfPolygons(const std::vector<std::vector<TPt>>& Polys, int FillMode) {
    // Clipping never needs more than the destination, and cutting to it with a little room keeps
    // the region's coordinates small.
    TRect box = Normalized(Dest);
    InflateRect(box, 2, 2);
    std::vector<TPoint> pts;
    std::vector<int> counts;
    for (const auto& poly : Polys) {
      const std::vector<TPt> c = ClipPolygon(poly, box);
      if (c.size() < 3) continue;
      for (TPt p : c) pts.push_back(TPoint(ToInt(p.X), ToInt(p.Y)));
      counts.push_back(int(c.size()));
    }
    // An empty region, not a null handle: in S.Clip null means no clip at all, which would show
    // everything where nothing should be.
    if (counts.empty()) return TRgn(CreateRectRgn(0, 0, 0, 0));
    return TRgn(CreatePolyPolygonRgn(pts.data(), counts.data(), int(counts.size()), FillMode));
  }
  TRgn Everything() const {
    const TRect r = Normalized(Dest);
    return TRgn(CreateRectRgnIndirect(&r));
  }
  void CombineClip(TRgn Rgn, int Mode) {
    // A null region in this mode removes the metafile's clip, and Base alone remains.
    if (Mode == RGN_COPY) {
      S.Clip = std::move(Rgn);
    } else if (Mode >= RGN_AND && Mode <= RGN_DIFF) {
      // Without a clip the whole destination is the starting point. Excluding a rectangle from it
      // then leaves everything else visible.
      TRgn cur = S.Clip.Get() ? S.Clip : Everything();
      // A null region, as from unreadable region data, leaves the clip as it was.
      if (Rgn.Get()) CombineRgn(cur.Get(), cur.Get(), Rgn.Get(), Mode);
      S.Clip = std::move(cur);
    }
    ApplyClip();
  }
  void IntersectClip(double L, double T, double R, double B) {
    CombineClip(RegionOfLogicalRect(L, T, R, B), RGN_AND);
  }
  void ExcludeClip(double L, double T, double R, double B) {
    CombineClip(RegionOfLogicalRect(L, T, R, B), RGN_DIFF);
  }
  void OffsetClip(double DX, double DY) {
    if (!S.Clip.Get()) return;
    const TXform& m = Map();
    // Only the linear part of the transform counts, since a distance is moved here and not a
    // point.
    OffsetRgn(S.Clip.Get(), ToInt(DX * m.M11 + DY * m.M21), ToInt(DX * m.M12 + DY * m.M22));
    ApplyClip();
  }
  // Region data (RGNDATAHEADER and rectangles) in reference-device pixels.
  TRgn RegionOfData(const TBytes& R, size_t At, size_t Size) {
    const size_t n = R.U32(At + 8);
    // A header of 32 bytes comes first and each rectangle takes 16: a size of 64 allows (64 - 32)
    // / 16 = 2. Dividing the size avoids the overflow that multiplying a large count could bring.
    if (R.U32(At) < 32 || !R.Has(At, Size) || n > (Size - std::min<size_t>(Size, 32)) / 16)
      return TRgn();
    std::vector<Byte> data(sizeof(RGNDATAHEADER) + n * sizeof(TRect));
    RGNDATAHEADER h{};
    h.dwSize = sizeof(RGNDATAHEADER);
    h.iType = 1;
    h.nCount = DWORD(n);
    std::memcpy(data.data(), &h, sizeof h);
    for (size_t i = 0; i < n; ++i) {
      const size_t at = At + 32 + i * 16;
      // Region data is already in pixels of the reference device, so only Frame applies, not the
      // world or page transform.
      TPt a = Frame.Apply(R.I32(at), R.I32(at + 4));
      TPt b = Frame.Apply(R.I32(at + 8), R.I32(at + 12));
      // Frame may mirror an axis, so the corners are put in order again.
      TRect t(ToInt(std::min(a.X, b.X)), ToInt(std::min(a.Y, b.Y)), ToInt(std::max(a.X, b.X)),
              ToInt(std::max(a.Y, b.Y)));
      std::memcpy(data.data() + sizeof(RGNDATAHEADER) + i * sizeof(TRect), &t, sizeof t);
    }
    return TRgn(ExtCreateRegion(nullptr, DWORD(data.size()),
                                reinterpret_cast<const RGNDATA*>(data.data())));
  }

  // -- paths
  bool AddToPath(std::vector<TPt> Points, bool Closed, bool Continue) {
    if (!InPath) return false;
    // True even though the points are dropped: the caller must take the shape as handled, or it
    // would be drawn on screen in the middle of a path.
    if (PathPoints + Points.size() > MaxPathPoints) return true;
    PathPoints += Points.size();
    // Points can be appended only to a figure that is still open; otherwise they start a new one.
    if (Continue && !Path.empty() && !Path.back().Closed) {
      auto& f = Path.back().Points;
      f.insert(f.end(), Points.begin(), Points.end());
    } else {
      Path.push_back({std::move(Points), Closed});
    }
    return true;
  }
  std::vector<std::vector<TPt>> PathPolygons() const {
    std::vector<std::vector<TPt>> polys;
    for (const TFigure& f : Path)
      if (f.Points.size() >= 2) polys.push_back(f.Points);
    return polys;
  }
  void EndPathUse() {
    Path.clear();
    PathPoints = 0;
    InPath = false;
  }
  void FillPath(bool Fill, bool Stroke) {
    const auto polys = PathPolygons();
    if (Fill) {
      const TObjectRef pen = S.Pen;
      // The fill is drawn without an outline, because the stroke, if wanted, follows separately
      // and leaves open figures open. The pen is put back afterwards.
      S.Pen = StockObject(NULL_PEN);
      DrawPolygons(polys);
      S.Pen = pen;
    }
    if (Stroke)
      for (const TFigure& f : Path) {
        std::vector<TPt> line = f.Points;
        // Polyline does not close a shape, so the first point is repeated.
        if (f.Closed && !line.empty()) line.push_back(line.front());
        DrawPolyline(line);
      }
    // Filling or stroking uses the path up.
    EndPathUse();
  }

  // -- shapes (device coordinates)
  static TRect Bounds(const std::vector<TPt>& P) {
    // The list must not be empty. Rounding outwards makes the box cover fractional points.
    double l = P[0].X, t = P[0].Y, r = l, b = t;
    for (TPt p : P) {
      l = std::min(l, p.X), r = std::max(r, p.X), t = std::min(t, p.Y), b = std::max(b, p.Y);
    }
    return TRect(ToInt(std::floor(l)), ToInt(std::floor(t)), ToInt(std::ceil(r)),
                 ToInt(std::ceil(b)));
  }
  static bool Inside(const TRect& R, const TRect& Box) {
    return R.Left >= Box.Left && R.Top >= Box.Top && R.Right <= Box.Right && R.Bottom <= Box.Bottom;
  }
  static bool Finite(const std::vector<TPt>& P) {
    for (TPt p : P)
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    return true;
  }
  void DrawPolygons(const std::vector<std::vector<TPt>>& Polys) {
    // While a path is open the polygons become closed figures of it and nothing is drawn.
    if (AddPolygonsToPath(Polys)) return;
    UsePen();
    UseBrush();
    // Taken after UsePen, which sets RealPenWidth.
    const TRect box = SafeBox(RealPenWidth);
    std::vector<TPoint> pts;
    std::vector<int> counts;
    for (const auto& poly : Polys) {
      // A single NaN or infinity would spoil the bounds and the cutting, so the whole polygon is
      // skipped.
      if (poly.size() < 2 || !Finite(poly)) continue;
      const TRect b = Bounds(poly);
      if (!IntersectRect(b, box) && !Inside(b, box)) continue;
      // A shape wholly in the box keeps its exact points; only larger ones are cut.
      const std::vector<TPt> c = Inside(b, box) ? poly : ClipPolygon(poly, box);
      if (c.size() < 2) continue;
      for (TPt p : c) pts.push_back(TPoint(ToInt(p.X), ToInt(p.Y)));
      counts.push_back(int(c.size()));
    }
    if (counts.empty()) return;
    // Several polygons go out in one call so that the fill mode sees them together, which is what
    // makes holes.
    if (counts.size() == 1) Polygon(Dc, pts.data(), counts[0]);
    else PolyPolygon(Dc, pts.data(), counts.data(), int(counts.size()));
  }
  bool AddPolygonsToPath(const std::vector<std::vector<TPt>>& Polys) {
    if (!InPath) return false;
    for (const auto& p : Polys) AddToPath(p, true, false);
    return true;
  }
  static bool IntersectRect(const TRect& A, const TRect& B) {
    // Touching edges count as meeting, so a box of no width or height, such as that of a straight
    // line, is not lost.
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
  }
  void DrawPolyline(const std::vector<TPt>& Line) {
    if (Line.size() < 2 || !Finite(Line)) return;
    UsePen();
    // A width of 0 means that there is no pen, so a line has nothing to show.
    if (RealPenWidth == 0) return;
    const TRect box = SafeBox(RealPenWidth);
    const TRect b = Bounds(Line);
    if (!IntersectRect(b, box)) return;
    std::vector<TPoint> run;
    // A run is a stretch of joined segments. It is drawn with one Polyline call, so that corners
    // and dash patterns carry on from segment to segment.
    const auto flush = [&] {
      if (run.size() >= 2) Polyline(Dc, run.data(), int(run.size()));
      run.clear();
    };
    if (Inside(b, box)) {
      for (TPt p : Line) run.push_back(TPoint(ToInt(p.X), ToInt(p.Y)));
      flush();
      return;
    }
    for (size_t i = 0; i + 1 < Line.size(); ++i) {
      TPt a = Line[i], c = Line[i + 1];
      if (!ClipSegment(a, c, box)) {
        flush();
        continue;
      }
      const TPoint pa(ToInt(a.X), ToInt(a.Y)), pc(ToInt(c.X), ToInt(c.Y));
      // Where the line left the box and came back, the new start differs from the last point.
      // Ending the run there prevents a false line along the gap.
      if (run.empty() || run.back().X != pa.X || run.back().Y != pa.Y) {
        flush();
        run.push_back(pa);
      }
      run.push_back(pc);
    }
    flush();
  }
  // Logical shapes.
  std::vector<TPt> MapPoints(const std::vector<TPt>& Logical) {
    const TXform& m = Map();
    std::vector<TPt> out;
    out.reserve(Logical.size());
    for (TPt p : Logical) out.push_back(m.Apply(p));
    return out;
  }
  // Rectangle-like shapes: the native primitive when the transform keeps axes and the shape is
  // near the visible area, else a polygon.
  enum TBoxShape { ShapeRect, ShapeEllipse, ShapeRoundRect };
  void BoxShape(TBoxShape Kind, double L, double T, double R, double B, double CW = 0,
                double CH = 0) {
    const TXform& m = Map();
    // A path needs points, and the native calls know only upright boxes.
    if (!InPath && m.AxisAligned()) {
      const TPt a = m.Apply(L, T), b = m.Apply(R, B);
      if (std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(b.X) && std::isfinite(b.Y)) {
        TRect r(ToInt(std::min(a.X, b.X)), ToInt(std::min(a.Y, b.Y)), ToInt(std::max(a.X, b.X)),
                ToInt(std::max(a.Y, b.Y)));
        UsePen();
        UseBrush();
        const TRect box = SafeBox(RealPenWidth);
        if (!IntersectRect(r, box)) return;
        // A rectangle may be cut to the box and still be a rectangle. A cut ellipse or rounded
        // corner would change its curve, so when too large these go on as polygons.
        if (Inside(r, box) || Kind == ShapeRect) {
          if (Kind == ShapeRect) {
            // The box reaches beyond the visible area by the pen width, so the outline at a cut
            // side is not seen.
            r.Left = std::max(r.Left, box.Left), r.Top = std::max(r.Top, box.Top);
            r.Right = std::min(r.Right, box.Right), r.Bottom = std::min(r.Bottom, box.Bottom);
            Rectangle(Dc, r.Left, r.Top, r.Right, r.Bottom);
          } else if (Kind == ShapeEllipse) {
            Ellipse(Dc, r.Left, r.Top, r.Right, r.Bottom);
          } else {
            RoundRect(Dc, r.Left, r.Top, r.Right, r.Bottom, ToInt(std::abs(CW * m.M11)),
                      ToInt(std::abs(CH * m.M22)));
          }
          return;
        }
      }
    }
    std::vector<TPt> poly;
    if (Kind == ShapeRect) {
      poly = {{L, T}, {R, T}, {R, B}, {L, B}};
    } else if (Kind == ShapeEllipse) {
      EllipsePoints(L, T, R, B, 0, 2 * Pi, poly);
    } else {
      // The corners can take at most half of each side: a corner width of 50 on a rectangle 40
      // wide gives a radius of 20.
      const double rw = std::min(std::abs(CW), std::abs(R - L)) / 2,
                   rh = std::min(std::abs(CH), std::abs(B - T)) / 2;
      const double l = std::min(L, R), r = std::max(L, R), t = std::min(T, B), b = std::max(T, B);
      // Four quarter turns run counter-clockwise from the right: top right, top left, bottom left,
      // bottom right. The straight sides come from joining the end of one to the start of the
      // next.
      EllipsePoints(r - 2 * rw, t, r, t + 2 * rh, 0, Pi / 2, poly);
      EllipsePoints(l, t, l + 2 * rw, t + 2 * rh, Pi / 2, Pi / 2, poly);
      EllipsePoints(l, b - 2 * rh, l + 2 * rw, b, Pi, Pi / 2, poly);
      EllipsePoints(r - 2 * rw, b - 2 * rh, r, b, 3 * Pi / 2, Pi / 2, poly);
    }
    DrawPolygons({MapPoints(poly)});
  }
  // Arc, chord and pie: from the start radial to the end radial, counter-clockwise unless the
  // arc direction is clockwise.
  enum TArcKind { KindArc, KindChord, KindPie };
  void ArcShape(TArcKind Kind, double L, double T, double R, double B, TPt P1, TPt P2) {
    const TXform& m = Map();
    const double cx = (L + R) / 2, cy = (T + B) / 2;
    // Finds the ellipse's own parameter angle, not the plain angle of the radial. For a box 200 by
    // 100 and a point 100 right of and 50 above the centre, it is atan2(50 * 200, 100 * 100) = 45
    // degrees, where the plain angle would be about 27.
    const double a0 = std::atan2(-(P1.Y - cy) * std::abs(R - L), (P1.X - cx) * std::abs(B - T));
    double a1 = std::atan2(-(P2.Y - cy) * std::abs(R - L), (P2.X - cx) * std::abs(B - T));
    // The native calls draw counter-clockwise on the screen, and a mirrored axis would turn that
    // round, so those cases use points.
    if (!InPath && m.AxisAligned() && m.M11 > 0 && m.M22 > 0 && !S.Clockwise) {
      const TPt a = m.Apply(L, T), b = m.Apply(R, B);
      const TRect r = Normalized(TRect(ToInt(a.X), ToInt(a.Y), ToInt(b.X), ToInt(b.Y)));
      UsePen();
      UseBrush();
      // Compared after UsePen for the right margin. A shape that reaches beyond the box goes on as
      // points, which can be cut.
      if (Inside(r, SafeBox(RealPenWidth))) {
        const TPt s = m.Apply(P1), e = m.Apply(P2);
        const int sx = ToInt(s.X), sy = ToInt(s.Y), ex = ToInt(e.X), ey = ToInt(e.Y);
        if (Kind == KindArc) Arc(Dc, r.Left, r.Top, r.Right, r.Bottom, sx, sy, ex, ey);
        else if (Kind == KindChord) Chord(Dc, r.Left, r.Top, r.Right, r.Bottom, sx, sy, ex, ey);
        else Pie(Dc, r.Left, r.Top, r.Right, r.Bottom, sx, sy, ex, ey);
        return;
      }
    }
    double sweep = a1 - a0;
    if (S.Clockwise) {
      // The sweep is brought to the sign of the direction. From 90 to 0 degrees, clockwise keeps
      // -90 and counter-clockwise becomes 270; equal angles give a full turn either way.
      if (sweep >= 0) sweep -= 2 * Pi;
    } else if (sweep <= 0) {
      sweep += 2 * Pi;
    }
    std::vector<TPt> pts;
    EllipsePoints(L, T, R, B, a0, sweep, pts);
    // The centre joins both ends of a pie. A chord needs no extra point because the polygon closes
    // it, and an arc stays an open line.
    if (Kind == KindPie) pts.push_back({cx, cy});
    if (Kind == KindArc) DrawLine(MapPoints(pts));
    else DrawPolygons({MapPoints(pts)});
  }
  void DrawLine(std::vector<TPt> Device) {
    // Lines enter a path as open figures that start anew.
    if (AddToPath(Device, false, false)) return;
    DrawPolyline(Device);
  }
  // MoveTo-LineTo style drawing from the current position; the position moves to the end.
  void LineFromPos(const std::vector<TPt>& Logical) {
    if (Logical.empty()) return;
    // Mapped before S.Pos moves on to the last point.
    std::vector<TPt> line = {Map().Apply(S.Pos)};
    for (TPt p : Logical) line.push_back(Map().Apply(p));
    S.Pos = Logical.back();
    if (InPath) {
      // An open figure is taken to end at the current position, so that point is left out when the
      // line continues it. Without an open figure it becomes the first point.
      if (Path.empty() || Path.back().Closed) AddToPath(line, false, false);
      else AddToPath({line.begin() + 1, line.end()}, false, true);
      return;
    }
    DrawPolyline(line);
  }
  void MoveTo(TPt P) {
    S.Pos = P;
    // Starts a new figure, so that the following lines do not join the previous one.
    if (InPath) AddToPath({Map().Apply(P)}, false, false);
  }

  // -- pixels and text
  void PixelAt(double X, double Y, COLORREF C) {
    const TPt p = Dev(X, Y);
    const int x = ToInt(p.X), y = ToInt(p.Y);
    // The right and bottom edges are outside, as usual for GDI rectangles.
    if (x >= Visible.Left && x < Visible.Right && y >= Visible.Top && y < Visible.Bottom)
      SetPixel(Dc, x, y, C);
  }
  void Text(TPt Ref, const AnsiString& Bytes, const std::vector<int32_t>& Dx, UINT Options,
            const double* Rect) {
    // Text adds nothing to a path here.
    if (InPath) return;
    UseFont();
    const TXform& m = Map();
    const bool updateCp = (S.TextAlign & TA_UPDATECP) != 0;
    const TPt at = m.Apply(updateCp ? S.Pos : Ref);
    if (!std::isfinite(at.X) || !std::isfinite(at.Y)) return;
    // The flag for updating the position is left out because the player tracks that position
    // itself, in logical units.
    SetTextAlign(Dc, S.TextAlign & (TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE));
    TRect r;
    if (Rect) {
      const TPt a = m.Apply(Rect[0], Rect[1]), b = m.Apply(Rect[2], Rect[3]);
      const TRect box = SafeBox(0);
      r = TRect(std::max(ToInt(std::min(a.X, b.X)), box.Left),
                std::max(ToInt(std::min(a.Y, b.Y)), box.Top),
                std::min(ToInt(std::max(a.X, b.X)), box.Right),
                std::min(ToInt(std::max(a.Y, b.Y)), box.Bottom));
      // Cutting a rectangle that lies outside the box can turn it inside out; it is made empty
      // instead.
      if (r.Right < r.Left) r.Right = r.Left;
      if (r.Bottom < r.Top) r.Bottom = r.Top;
    }
    std::vector<int> dx;
    const int n = int(Bytes.size());
    if (!Dx.empty()) {
      // Advances in device pixels, rounded on the running sum so the text does not drift.
      const double s = m.ScaleX();
      double sum = 0;
      int placed = 0;
      for (int i = 0; i < n; ++i) {
        // At a scale of 0.5, three advances of 3 sum to 1.5, 3 and 4.5, which round to 2, 3 and 5.
        // The widths are 2, 1 and 2; rounding one by one would give 6 pixels in place of 5.
        sum += (i < int(Dx.size()) ? Dx[size_t(i)] : 0) * s;
        const int x = ToInt(sum);
        dx.push_back(x - placed);
        placed = x;
      }
    }
    ExtTextOut(Dc, ToInt(at.X), ToInt(at.Y), Rect ? (Options & (ETO_OPAQUE | ETO_CLIPPED)) : 0,
               Rect ? &r : nullptr, Bytes.data(), n, dx.empty() ? nullptr : dx.data());
    if (updateCp) {
      TSize size;
      GetTextExtentPoint32(Dc, Bytes.data(), n, &size);
      const double s = m.ScaleX();
      int advance = size.cx;
      if (!dx.empty()) {
        // Given advances replace the measured width, because they decide where the text really
        // ended.
        advance = 0;
        for (int d : dx) advance += d;
      }
      // The advance is in pixels and the position in logical units, so the scale is divided out; a
      // scale of 0 leaves the position alone.
      if (s > 0) S.Pos.X += advance / s;
    }
  }

  // -- bitmaps: Image drawn into the device rectangle given by logical corners, from the part
  // SX, SY, SW, SH of the image (top row first).
  void Image(const TImageData& Img, double L, double T, double R, double B, int SX, int SY, int SW,
             int SH, DWORD Rop) {
    if (InPath || Img.Width <= 0 || Img.Height <= 0) return;
    // The origin is clamped first and the size then to what remains, so the copy below cannot read
    // outside the image.
    SX = std::clamp(SX, 0, Img.Width);
    SY = std::clamp(SY, 0, Img.Height);
    SW = std::clamp(SW, 0, Img.Width - SX);
    SH = std::clamp(SH, 0, Img.Height - SY);
    if (SW == 0 || SH == 0) return;
    const TXform& m = Map();
    TPt a = m.Apply(L, T), b = m.Apply(R, B);
    if (!m.AxisAligned()) {
      // A turned picture is drawn upright over the box of its corners.
      const std::vector<TPt> c = MapPoints({{L, T}, {R, T}, {R, B}, {L, B}});
      const TRect bb = Bounds(c);
      a = {double(bb.Left), double(bb.Top)};
      b = {double(bb.Right), double(bb.Bottom)};
    }
    if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y))
      return;
    // A mirrored destination is drawn from ordered corners, and the flip is made on the source
    // side.
    const bool flipX = b.X < a.X, flipY = b.Y < a.Y;
    double x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y),
           y1 = std::max(a.Y, b.Y);
    // Only the part that can be seen: the destination cut to the visible box, and the source
    // part that lands there.
    const TRect box = SafeBox(0);
    const double cx0 = std::max(x0, double(box.Left)), cx1 = std::min(x1, double(box.Right)),
                 cy0 = std::max(y0, double(box.Top)), cy1 = std::min(y1, double(box.Bottom));
    if (cx1 <= cx0 || cy1 <= cy0 || x1 <= x0 || y1 <= y0) return;
    const auto srcOf = [](double From, double To, double C0, double C1, int S0, int SLen, bool Flip,
                          int& Out0, int& OutLen) {
      // The visible part as fractions of the destination, widened to whole source pixels. With 10
      // pixels over 0 to 100 and 25 to 45 visible, this gives 0.25 and 0.45, so source pixels 2 to
      // 5.
      double f0 = (C0 - From) / (To - From), f1 = (C1 - From) / (To - From);
      if (Flip) {
        f0 = 1 - f0;
        f1 = 1 - f1;
        std::swap(f0, f1);
      }
      const int s0 = std::clamp(int(std::floor(S0 + f0 * SLen)), S0, S0 + SLen - 1);
      // Keeps at least one pixel, even for a sliver of the destination.
      const int s1 = std::clamp(int(std::ceil(S0 + f1 * SLen)), s0 + 1, S0 + SLen);
      Out0 = s0;
      OutLen = s1 - s0;
    };
    int sx, sw, sy, sh;
    srcOf(x0, x1, cx0, cx1, SX, SW, flipX, sx, sw);
    srcOf(y0, y1, cy0, cy1, SY, SH, flipY, sy, sh);
    // The destination of the whole source pixels chosen.
    const auto dstOf = [](double From, double To, int S0, int SLen, int P0, int PLen, bool Flip) {
      // Works back from the chosen pixels. Pixels 2 to 5 of 10 cover 20 to 50 of the destination,
      // a little more than the visible 25 to 45, and so the scale stays exact at the edges.
      double f0 = double(P0 - S0) / SLen, f1 = double(P0 + PLen - S0) / SLen;
      if (Flip) {
        f0 = 1 - f0;
        f1 = 1 - f1;
        std::swap(f0, f1);
      }
      return std::pair<int, int>(ToInt(From + f0 * (To - From)), ToInt(From + f1 * (To - From)));
    };
    const auto [dx0, dx1] = dstOf(x0, x1, SX, SW, sx, sw, flipX);
    const auto [dy0, dy1] = dstOf(y0, y1, SY, SH, sy, sh, flipY);
    if (dx1 <= dx0 || dy1 <= dy0) return;
    // Only the rows and columns used become a bitmap.
    std::vector<uint32_t> part(size_t(sw) * size_t(sh));
    for (int y = 0; y < sh; ++y)
      std::memcpy(part.data() + size_t(y) * size_t(sw),
                  Img.Pixels.data() + size_t(sy + y) * size_t(Img.Width) + size_t(sx),
                  size_t(sw) * 4);
    HBITMAP bm = CreateBitmap(sw, sh, 1, 32, part.data());
    HDC mem = CreateCompatibleDC(Dc);
    HGDIOBJ old = SelectObject(mem, bm);
    // A negative width that starts at the far edge makes StretchBlt read the source backwards,
    // which mirrors the picture.
    StretchBlt(Dc, dx0, dy0, dx1 - dx0, dy1 - dy0, mem, flipX ? sw : 0, flipY ? sh : 0,
               flipX ? -sw : sw, flipY ? -sh : sh, Rop);
    // The bitmap is deselected and the DC deleted before the bitmap goes.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }
  void PatRect(double L, double T, double R, double B, DWORD Rop) {
    const TPt a = Dev(L, T), b = Dev(R, B);
    const TRect box = SafeBox(0);
    // Cut without a pen margin, as a pattern fill has no outline.
    const int l = std::max(ToInt(std::min(a.X, b.X)), box.Left),
              t = std::max(ToInt(std::min(a.Y, b.Y)), box.Top),
              r = std::min(ToInt(std::max(a.X, b.X)), box.Right),
              bt = std::min(ToInt(std::max(a.Y, b.Y)), box.Bottom);
    if (r <= l || bt <= t) return;
    UseBrush();
    PatBlt(Dc, l, t, r - l, bt - t, Rop);
  }

  // -- records
  void EmfRecord(uint32_t Type, const TBytes& R);
  void WmfRecord(uint16_t Function, const TBytes& R, size_t Words);
  void EmfPolys(uint32_t Type, const TBytes& R);
  void EmfBlt(uint32_t Type, const TBytes& R);
  void EmfText(const TBytes& R, bool Wide);
  void WmfBlt(uint16_t Function, const TBytes& R, size_t Words);
  void WmfText(const TBytes& R, size_t Words, bool Ext);
  LOGFONT ReadLogFont(const TBytes& R, size_t At, bool Wide);
  std::shared_ptr<const TImageData> EmfDib(const TBytes& R, size_t OffBmi, size_t OffBits);
};

// ---------------------------------------------------------------------------------------------
// EMF
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_SETARCDIRECTION = 57,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_FILLRGN = 71,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  // The 16-bit forms 85 to 91 follow the order of the 32-bit forms 2 to 8. EmfPolys converts one
  // to the other by subtraction and depends on this.
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
};

LOGFONT TPlayer::ReadLogFont(const TBytes& R, size_t At, bool Wide) {
  LOGFONT lf;
  // The EMF form stores the five leading numbers in 32 bits and the face name in UTF-16; the WMF
  // form uses 16 bits and single bytes.
  lf.lfHeight = Wide ? R.I32(At) : R.I16(At);
  const size_t step = Wide ? 4 : 2;
  lf.lfWidth = Wide ? R.I32(At + 4) : R.I16(At + 2);
  lf.lfEscapement = Wide ? R.I32(At + 8) : R.I16(At + 4);
  lf.lfOrientation = Wide ? R.I32(At + 12) : R.I16(At + 6);
  lf.lfWeight = std::clamp(Wide ? R.I32(At + 16) : R.I16(At + 8), 0, 1000);
  // The byte fields follow the five numbers, at 20 bytes in the wide form and 10 in the narrow
  // one.
  const size_t b = At + 5 * step;
  lf.lfItalic = R.U8(b);
  lf.lfUnderline = R.U8(b + 1);
  lf.lfStrikeOut = R.U8(b + 2);
  lf.lfCharSet = R.U8(b + 3);
  lf.lfOutPrecision = R.U8(b + 4);
  lf.lfClipPrecision = R.U8(b + 5);
  lf.lfQuality = R.U8(b + 6);
  lf.lfPitchAndFamily = R.U8(b + 7);
  const size_t face = b + 8;
  if (Wide) {
    WideString w;
    for (size_t i = 0; i < 32 && R.Has(face + 2 * i, 2) && R.U16(face + 2 * i); ++i)
      w.push_back(char16_t(R.U16(face + 2 * i)));
    const AnsiString a = WideToAnsi(w);
    // At most 31 bytes, which leaves the last place for the terminator.
    std::memcpy(lf.lfFaceName, a.data(), std::min<size_t>(a.size(), 31));
  } else {
    for (size_t i = 0; i < 31 && R.Has(face + i, 1) && R.U8(face + i); ++i)
      lf.lfFaceName[i] = char(R.U8(face + i));
  }
  return lf;
}

std::shared_ptr<const TImageData> TPlayer::EmfDib(const TBytes& R, size_t OffBmi, size_t OffBits) {
  const uint32_t offBmi = R.U32(OffBmi), cbBmi = R.U32(OffBmi + 4), offBits = R.U32(OffBits),
                 cbBits = R.U32(OffBits + 4);
  // The offsets count from the start of the record. A header size of 0 means that the record has
  // no bitmap, which EmfBlt takes as a pattern fill.
  if (cbBmi == 0 || !R.Has(offBmi, cbBmi) || !R.Has(offBits, cbBits)) return nullptr;
  return ReadDib(R.Sub(offBmi, cbBmi), R.Sub(offBits, cbBits));
}

void TPlayer::PlayEmf(const TBytes& D) {
  // The reference device's size in pixels and in millimetres, or in micrometres when the header
  // is long enough to hold them (whole millimetres are too coarse for a small picture).
  const double devX = D.I32(72), devY = D.I32(76);
  double mmX = D.I32(80), mmY = D.I32(84);
  if (D.U32(4) >= 108 && D.I32(100) > 0 && D.I32(104) > 0) {
    mmX = D.I32(100) / 1000.0;
    mmY = D.I32(104) / 1000.0;
  }
  // Bad or missing sizes keep the default of 96 per inch, so there is no division by 0.
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) PixelsPerMm = {devX / mmX, devY / mmY};
  // The frame (0.01 mm) in reference-device pixels fills the destination.
  double fl = D.I32(24) / 100.0 * PixelsPerMm.X, ft = D.I32(28) / 100.0 * PixelsPerMm.Y,
         fr = D.I32(32) / 100.0 * PixelsPerMm.X, fb = D.I32(36) / 100.0 * PixelsPerMm.Y;
  if (fr <= fl || fb <= ft) {
    // An empty frame falls back to the bounds in pixels. These include their last row and column,
    // hence the 1 added.
    fl = D.I32(8), ft = D.I32(12), fr = D.I32(16) + 1.0, fb = D.I32(20) + 1.0;
  }
  const double sx = fr > fl ? (Dest.Right - Dest.Left) / (fr - fl) : 1,
               sy = fb > ft ? (Dest.Bottom - Dest.Top) / (fb - ft) : 1;
  // Moves the frame's corner to the destination's corner after scaling, so the frame fills the
  // destination exactly.
  Frame = {sx, 0, 0, sy, Dest.Left - fl * sx, Dest.Top - ft * sy};
  Changed();
  size_t at = 0;
  while (D.Has(at, 8)) {
    const uint32_t type = D.U32(at), size = D.U32(at + 4);
    // A size under 8 could not hold the record's own header, and a size of 0 would keep the loop
    // in place for ever. A record that runs past the data ends playback.
    if (size < 8 || !D.Has(at, size) || type == EMR_EOF) break;
    // The handler gets a view of this record alone, so a wrong offset inside it reads as 0 and not
    // as part of the next record.
    if (type != EMR_HEADER) EmfRecord(type, TBytes{D.D.substr(at, size)});
    at += size;
  }
}

void TPlayer::EmfPolys(uint32_t Type, const TBytes& R) {
  const bool small = Type >= EMR_POLYBEZIER16;
  const size_t ptSize = small ? 4 : 8;
  const auto point = [&](size_t At) {
    return small ? TPt{double(R.I16(At)), double(R.I16(At + 2))}
                 : TPt{double(R.I32(At)), double(R.I32(At + 4))};
  };
  // For example 86 becomes 86 - 85 + 2 = 3, a polygon.
  const uint32_t base = small ? Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : Type;
  if (base == EMR_POLYPOLYLINE || base == EMR_POLYPOLYGON) {
    const size_t polys = R.U32(24), total = R.U32(28);
    // The counts are checked by division first, so the products in the following test cannot
    // overflow.
    if (polys > R.D.size() / 4 || total > R.D.size() / ptSize ||
        !R.Has(32, polys * 4 + total * ptSize))
      return;
    std::vector<std::vector<TPt>> all;
    size_t at = 32 + polys * 4, used = 0;
    for (size_t i = 0; i < polys; ++i) {
      const size_t n = R.U32(32 + i * 4);
      // The separate counts may not exceed the stated total, which was the number checked against
      // the record's size.
      if (n > total - used) return;
      std::vector<TPt> p;
      for (size_t k = 0; k < n; ++k, at += ptSize) p.push_back(point(at));
      used += n;
      all.push_back(MapPoints(p));
    }
    // Polygons are drawn together so that overlaps follow the fill mode; lines have no such bond
    // and are drawn one by one.
    if (base == EMR_POLYPOLYGON) DrawPolygons(all);
    else
      for (auto& p : all) DrawLine(std::move(p));
    return;
  }
  const size_t n = R.U32(24);
  if (n > R.D.size() / ptSize || !R.Has(28, n * ptSize)) return;
  std::vector<TPt> p;
  for (size_t k = 0; k < n; ++k) p.push_back(point(28 + k * ptSize));
  switch (base) {
  case EMR_POLYGON: DrawPolygons({MapPoints(p)}); break;
  case EMR_POLYLINE: DrawLine(MapPoints(p)); break;
  case EMR_POLYLINETO: LineFromPos(p); break;
  case EMR_POLYBEZIER:
  case EMR_POLYBEZIERTO: {
    std::vector<TPt> flat;
    size_t k = 0;
    TPt from = S.Pos;
    // The plain form brings its own start as the first point, while the To form starts at the
    // current position.
    if (base == EMR_POLYBEZIER) {
      if (p.empty()) return;
      from = p[0];
      k = 1;
      flat.push_back(from);
    }
    // Each curve takes three points, and one or two left over at the end are ignored.
    for (; k + 3 <= p.size(); k += 3) {
      BezierPoints(from, p[k], p[k + 1], p[k + 2], flat);
      from = p[k + 2];
    }
    if (base == EMR_POLYBEZIERTO) {
      // LineFromPos puts the current position in front, so flat holds no start point here, and it
      // moves the position to the end of the last curve.
      LineFromPos(flat);
    } else {
      DrawLine(MapPoints(flat));
    }
    break;
  }
  default: break;
  }
}

void TPlayer::EmfText(const TBytes& R, bool Wide) {
  const TPt ref{double(R.I32(36)), double(R.I32(40))};
  const size_t n = R.U32(44), off = R.U32(48), offDx = R.U32(72);
  const UINT options = R.U32(52);
  // n is compared with the record's size first, which keeps n * 2 from overflowing.
  if (n > R.D.size() || !R.Has(off, n * (Wide ? 2 : 1))) return;
  AnsiString text;
  if (Wide) {
    WideString w;
    for (size_t i = 0; i < n; ++i) w.push_back(char16_t(R.U16(off + 2 * i)));
    text = WideToAnsi(w);
  } else {
    text.assign(R.D.data() + off, n);
  }
  std::vector<int32_t> dx;
  // An offset of 0 or a truncated array means no advances, and the font's own spacing is used.
  if (offDx && R.Has(offDx, n * 4))
    for (size_t i = 0; i < n; ++i) dx.push_back(R.I32(offDx + 4 * i));
  if (text.size() != n) dx.clear(); // characters outside the code page changed the count
  const double rect[4] = {double(R.I32(56)), double(R.I32(60)), double(R.I32(64)),
                          double(R.I32(68))};
  Text(ref, text, dx, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? rect : nullptr);
}

void TPlayer::EmfBlt(uint32_t Type, const TBytes& R) {
  if (Type == EMR_STRETCHDIBITS || Type == EMR_SETDIBITSTODEVICE) {
    const double x = R.I32(24), y = R.I32(28);
    const int sx = R.I32(32), sy = R.I32(36), sw = R.I32(40), sh = R.I32(44);
    const auto img = EmfDib(R, 48, 56);
    if (!img) return;
    // The source part counts its rows from the bottom of the image.
    const int top = img->Height - sy - sh;
    if (Type == EMR_STRETCHDIBITS)
      Image(*img, x, y, x + R.I32(72), y + R.I32(76), sx, top, sw, sh, R.U32(68));
    else Image(*img, x, y, x + sw, y + sh, sx, top, sw, sh, SRCCOPY);
    return;
  }
  const double x = R.I32(24), y = R.I32(28), w = R.I32(32), h = R.I32(36);
  const DWORD rop = R.U32(40);
  const auto img = EmfDib(R, 84, 92);
  if (!img) {
    // Records without a source, such as plain fills, use the brush and the raster operation alone.
    PatRect(x, y, x + w, y + h, rop);
    return;
  }
  const int sx = R.I32(44), sy = R.I32(48);
  // A BITBLT record has no source size, as it copies one to one.
  const int sw = Type == EMR_STRETCHBLT ? R.I32(100) : int(w),
            sh = Type == EMR_STRETCHBLT ? R.I32(104) : int(h);
  Image(*img, x, y, x + w, y + h, sx, sy, sw, sh, rop);
}

void TPlayer::EmfRecord(uint32_t Type, const TBytes& R) {
  // Offsets count from the start of the record; its type and size take 8 bytes, so parameters
  // begin at 8.
  const auto pt = [&](size_t At) { return TPt{double(R.I32(At)), double(R.I32(At + 4))}; };
  switch (Type) {
  case EMR_POLYBEZIER:
  case EMR_POLYGON:
  case EMR_POLYLINE:
  case EMR_POLYBEZIERTO:
  case EMR_POLYLINETO:
  case EMR_POLYPOLYLINE:
  case EMR_POLYPOLYGON:
  case EMR_POLYBEZIER16:
  case EMR_POLYGON16:
  case EMR_POLYLINE16:
  case EMR_POLYBEZIERTO16:
  case EMR_POLYLINETO16:
  case EMR_POLYPOLYLINE16:
  case EMR_POLYPOLYGON16: EmfPolys(Type, R); break;
  case EMR_SETWINDOWEXTEX: S.WinExt = pt(8), Changed(); break;
  case EMR_SETWINDOWORGEX: S.WinOrg = pt(8), Changed(); break;
  case EMR_SETVIEWPORTEXTEX: S.VpExt = pt(8), Changed(); break;
  case EMR_SETVIEWPORTORGEX: S.VpOrg = pt(8), Changed(); break;
  case EMR_SCALEVIEWPORTEXTEX:
  case EMR_SCALEWINDOWEXTEX: {
    const double xn = R.I32(8), xd = R.I32(12), yn = R.I32(16), yd = R.I32(20);
    // A zero divisor is ignored and the extent stays as it was.
    if (xd == 0 || yd == 0) break;
    TPt& e = Type == EMR_SCALEVIEWPORTEXTEX ? S.VpExt : S.WinExt;
    e = {e.X * xn / xd, e.Y * yn / yd};
    Changed();
    break;
  }
  case EMR_SETMAPMODE: {
    const int m = R.I32(8);
    // A mode outside the known range leaves the old one in force.
    if (m >= MM_TEXT && m <= MM_ANISOTROPIC) S.MapMode = m, Changed();
    break;
  }
  case EMR_SETPIXELV: PixelAt(R.I32(8), R.I32(12), ColorOf(R.U32(16))); break;
  case EMR_SETBKMODE:
    // Checked before it is stored, so S and the DC change together or not at all.
    if (R.I32(8) == TRANSPARENT || R.I32(8) == OPAQUE) SetBkMode(Dc, S.BkMode = R.I32(8));
    break;
  case EMR_SETPOLYFILLMODE:
    if (R.I32(8) == ALTERNATE || R.I32(8) == WINDING) SetPolyFillMode(Dc, S.PolyFill = R.I32(8));
    break;
  case EMR_SETROP2:
    if (R.I32(8) >= R2_BLACK && R.I32(8) <= R2_WHITE) SetROP2(Dc, S.Rop2 = R.I32(8));
    break;
  case EMR_SETTEXTALIGN: S.TextAlign = R.U32(8); break;
  case EMR_SETTEXTCOLOR: SetTextColor(Dc, S.TextColor = ColorOf(R.U32(8))); break;
  case EMR_SETBKCOLOR: SetBkColor(Dc, S.BkColor = ColorOf(R.U32(8))); break;
  case EMR_OFFSETCLIPRGN: OffsetClip(R.I32(8), R.I32(12)); break;
  case EMR_MOVETOEX: MoveTo(pt(8)); break;
  case EMR_LINETO: LineFromPos({pt(8)}); break;
  case EMR_EXCLUDECLIPRECT: ExcludeClip(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
  case EMR_INTERSECTCLIPRECT: IntersectClip(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
  case EMR_SAVEDC: Save(); break;
  case EMR_RESTOREDC: Restore(R.I32(8)); break;
  case EMR_SETWORLDTRANSFORM:
  case EMR_MODIFYWORLDTRANSFORM: {
    const TXform x{R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28)};
    const uint32_t mode = Type == EMR_SETWORLDTRANSFORM ? 4 : R.U32(32);
    // 1 resets to identity, 2 applies the record's transform before the present one, 3 applies it
    // after, and 4 replaces it. Other modes change nothing.
    if (mode == 1) S.World = TXform();
    else if (mode == 2) S.World = Then(x, S.World);
    else if (mode == 3) S.World = Then(S.World, x);
    else if (mode == 4) S.World = x;
    Changed();
    break;
  }
  case EMR_SELECTOBJECT: SelectIndex(R.U32(8)); break;
  case EMR_DELETEOBJECT: Delete(R.U32(8)); break;
  case EMR_CREATEPEN:
    Store(R.U32(8), MakePen(R.I32(12), std::abs(double(R.I32(16))), ColorOf(R.U32(24))));
    break;
  case EMR_EXTCREATEPEN: {
    // A geometric pen's width counts in logical units, a cosmetic one is a pixel.
    const uint32_t style = R.U32(28);
    const bool geometric = (style & 0x10000) != 0;
    const int brushStyle = R.I32(36);
    // A null brush style makes the pen invisible whatever its line style. The low four bits hold
    // the dash style and the rest of the word is type, caps and joins.
    Store(R.U32(8), MakePen(brushStyle == BS_NULL ? PS_NULL : int(style & 0xF),
                            geometric ? std::abs(double(R.I32(32))) : 0, ColorOf(R.U32(40))));
    break;
  }
  case EMR_CREATEBRUSHINDIRECT:
    Store(R.U32(8), MakeBrush(R.I32(12), ColorOf(R.U32(16)), R.I32(20)));
    break;
  case EMR_CREATEMONOBRUSH:
  case EMR_CREATEDIBPATTERNBRUSHPT: {
    auto o = std::make_shared<TMetaObject>();
    o->Kind = TMetaObject::BrushKind;
    o->Style = BS_PATTERN;
    o->Pattern = EmfDib(R, 16, 24);
    // If the pattern cannot be read, the brush becomes solid in the default colour 0, which is
    // black.
    if (!o->Pattern) o->Style = BS_SOLID;
    Store(R.U32(8), o);
    break;
  }
  case EMR_EXTCREATEFONTINDIRECTW: Store(R.U32(8), MakeFont(ReadLogFont(R, 12, true))); break;
  case EMR_ELLIPSE: BoxShape(ShapeEllipse, R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
  case EMR_RECTANGLE: BoxShape(ShapeRect, R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
  case EMR_ROUNDRECT:
    BoxShape(ShapeRoundRect, R.I32(8), R.I32(12), R.I32(16), R.I32(20), R.I32(24), R.I32(28));
    break;
  case EMR_ARC:
  case EMR_ARCTO:
  case EMR_CHORD:
  case EMR_PIE:
    ArcShape(Type == EMR_CHORD ? KindChord
             : Type == EMR_PIE ? KindPie
                               : KindArc,
             R.I32(8), R.I32(12), R.I32(16), R.I32(20), pt(24), pt(32));
    break;
  case EMR_SETARCDIRECTION: S.Clockwise = R.I32(8) == 2; break;
  case EMR_BEGINPATH:
    // A new path discards an unfinished one, and the count of points starts again with it.
    Path.clear();
    PathPoints = 0;
    InPath = true;
    break;
  case EMR_ENDPATH: InPath = false; break;
  case EMR_CLOSEFIGURE:
    if (!Path.empty()) Path.back().Closed = true;
    break;
  case EMR_ABORTPATH: EndPathUse(); break;
  case EMR_FILLPATH: FillPath(true, false); break;
  case EMR_STROKEANDFILLPATH: FillPath(true, true); break;
  case EMR_STROKEPATH: FillPath(false, true); break;
  case EMR_SELECTCLIPPATH: {
    // The region must be built first, because EndPathUse clears the figures.
    TRgn rgn = RegionOfPolygons(PathPolygons(), S.PolyFill);
    EndPathUse();
    CombineClip(std::move(rgn), R.I32(8));
    break;
  }
  case EMR_EXTSELECTCLIPRGN: {
    const size_t size = R.U32(8);
    const int mode = R.I32(12);
    // Replacing the clip with no data at all is how an EMF resets it.
    if (mode == RGN_COPY && size == 0) CombineClip(TRgn(), RGN_COPY);
    else if (size >= 32 && R.Has(16, size)) CombineClip(RegionOfData(R, 16, size), mode);
    break;
  }
  case EMR_FILLRGN:
  case EMR_PAINTRGN: {
    const size_t size = R.U32(24);
    // The fill record has a brush index before the region data, so its data starts 4 bytes later.
    const size_t at = Type == EMR_FILLRGN ? 32 : 28;
    if (size < 32 || !R.Has(at, size)) break;
    TRgn rgn = RegionOfData(R, at, size);
    if (!rgn.Get()) break;
    // The record's brush serves for this one fill only, and the selected one is put back below.
    const TObjectRef brush = S.Brush;
    if (Type == EMR_FILLRGN) {
      const uint32_t i = R.U32(28);
      if (i & 0x80000000u) S.Brush = StockObject(i & 0x7FFFFFFFu);
      else if (i < Objects.size() && Objects[i] && Objects[i]->Kind == TMetaObject::BrushKind)
        S.Brush = Objects[i];
    }
    UseBrush();
    // The region is in device pixels already, which suits the DC's plain pixel mapping.
    PaintRgn(Dc, rgn.Get());
    S.Brush = brush;
    break;
  }
  case EMR_BITBLT:
  case EMR_STRETCHBLT:
  case EMR_SETDIBITSTODEVICE:
  case EMR_STRETCHDIBITS: EmfBlt(Type, R); break;
  case EMR_EXTTEXTOUTA:
  case EMR_EXTTEXTOUTW: EmfText(R, Type == EMR_EXTTEXTOUTW); break;
  default: break; // comments, palettes, colour management and the rest draw nothing here
  }
}

// ---------------------------------------------------------------------------------------------
// WMF: a record is its size in 16-bit words, its function and its parameters, most of them in
// reverse order.
void TPlayer::PlayWmf(const TBytes& D, size_t Start, const TRect* Bounds) {
  if (Bounds) {
    // The placeable header's box serves as the window until a record in the file sets another.
    S.WinOrg = {double(Bounds->Left), double(Bounds->Top)};
    S.WinExt = {double(Bounds->Right - Bounds->Left), double(Bounds->Bottom - Bounds->Top)};
  }
  Changed();
  const size_t headerWords = D.U16(Start + 2);
  // The header states its own length in words, and 9 is the least a standard one takes.
  size_t at = Start + std::max<size_t>(headerWords, 9) * 2;
  while (D.Has(at, 6)) {
    const size_t words = D.U32(at);
    const uint16_t function = D.U16(at + 4);
    // Size and function alone take 3 words, so a smaller count is broken and could stall the loop.
    // Function 0 marks the end.
    if (words < 3 || words > (D.D.size() - at) / 2 || function == 0) break;
    WmfRecord(function, TBytes{D.D.substr(at, words * 2)}, words);
    at += words * 2;
  }
}

void TPlayer::WmfText(const TBytes& R, size_t Words, bool Ext) {
  if (!Ext) {
    const size_t n = R.U16(6);
    // Text is padded to whole words: 5 bytes take 6. The y and x that follow are found behind the
    // padding.
    const size_t padded = (n + 1) & ~size_t(1);
    if (!R.Has(8, padded + 4)) return;
    const TPt ref{double(R.I16(8 + padded + 2)), double(R.I16(8 + padded))};
    Text(ref, AnsiString(R.D.substr(8, n)), {}, 0, nullptr);
    return;
  }
  const TPt ref{double(R.I16(8)), double(R.I16(6))};
  const size_t n = R.U16(10);
  const UINT options = R.U16(12);
  size_t at = 14;
  double rect[4] = {};
  // The rectangle is present in the record only with one of these options, so its 8 bytes are
  // skipped only then.
  const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  if (hasRect) {
    for (int i = 0; i < 4; ++i) rect[i] = R.I16(at + 2 * size_t(i));
    at += 8;
  }
  if (!R.Has(at, n)) return;
  const AnsiString text(R.D.substr(at, n));
  at += (n + 1) & ~size_t(1);
  std::vector<int32_t> dx;
  // The advances are optional; when the record ends after the text, dx stays empty.
  if (R.Has(at, n * 2) && Words * 2 >= at + n * 2)
    for (size_t i = 0; i < n; ++i) dx.push_back(R.I16(at + 2 * i));
  Text(ref, text, dx, options, hasRect ? rect : nullptr);
}

void TPlayer::WmfBlt(uint16_t Function, const TBytes& R, size_t Words) {
  // Parameters (reversed): raster operation, then by record kind the source part, the
  // destination and the DIB.
  const DWORD rop = R.U32(6);
  const auto w = [&](size_t I) { return double(R.I16(6 + 2 * I)); };
  switch (Function) {
  case 0x0940:   // DIBBITBLT: rop, sy, sx, h, w, dy, dx, DIB
  case 0x0B41: { // DIBSTRETCHBLT: rop, sh, sw, sy, sx, dh, dw, dy, dx, DIB
    // Without a DIB the record is a pattern fill, with a reserved word before the destination.
    const bool stretch = Function == 0x0B41;
    // Without a DIB the record has a fixed length of 12 words, or 14 for the stretching form, so
    // the length alone tells the two apart.
    const bool withDib = Words != (stretch ? 14u : 12u);
    // s skips the two extra source sizes of the stretching form and o also the reserved word. For
    // a plain copy with a DIB the height is word 4; without one it is word 5.
    const size_t s = stretch ? 2 : 0, o = s + (withDib ? 0 : 1);
    const double dh = w(4 + o), dw = w(5 + o), dy = w(6 + o), dx = w(7 + o);
    if (!withDib) {
      PatRect(dx, dy, dx + dw, dy + dh, rop);
      return;
    }
    // The DIB follows the destination, at byte 22 or, after the two extra words, at 26. The
    // minimum keeps substr from throwing on a short record.
    const auto img = ReadDib(R.D.substr(std::min<size_t>(22 + 2 * s, R.D.size())), {});
    const int sw = stretch ? int(w(3)) : int(dw), sh = stretch ? int(w(2)) : int(dh);
    if (img) Image(*img, dx, dy, dx + dw, dy + dh, int(w(3 + s)), int(w(2 + s)), sw, sh, rop);
    return;
  }
  case 0x0F43: { // STRETCHDIB: rop, usage, sh, sw, sy, sx, dh, dw, dy, dx, DIB
    const auto img = ReadDib(R.D.substr(std::min<size_t>(28, R.D.size())), {});
    if (!img) return;
    const int sh = int(w(3)), sy = int(w(5));
    // The source rows count from the bottom, so the top row is the image's height less sy and sh.
    Image(*img, w(10), w(9), w(10) + w(8), w(9) + w(7), int(w(6)), img->Height - sy - sh, int(w(4)),
          sh, rop);
    return;
  }
  case 0x0D33: { // SETDIBTODEV: usage, scans, start, sy, sx, h, w, dy, dx, DIB
    const auto img = ReadDib(R.D.substr(std::min<size_t>(24, R.D.size())), {});
    if (!img) return;
    const double h = w(5), wd = w(6);
    // The picture is copied at its own size, so one width and height serve both source and
    // destination.
    Image(*img, w(8), w(7), w(8) + wd, w(7) + h, int(w(4)), img->Height - int(w(3)) - int(h),
          int(wd), int(h), SRCCOPY);
    return;
  }
  default: return;
  }
}

void TPlayer::WmfRecord(uint16_t Function, const TBytes& R, size_t Words) {
  // Parameter I (0 first) as a signed word.
  const auto p = [&](size_t I) { return double(R.I16(6 + 2 * I)); };
  const auto u = [&](size_t I) { return R.U16(6 + 2 * I); };
  const auto color = [&](size_t I) { return ColorOf(R.U32(6 + 2 * I)); };
  const auto points = [&](size_t At, size_t N) {
    std::vector<TPt> pts;
    for (size_t k = 0; k < N; ++k)
      pts.push_back({double(R.I16(At + 4 * k)), double(R.I16(At + 4 * k + 2))});
    return pts;
  };
  switch (Function) {
  case 0x0201: SetBkColor(Dc, S.BkColor = color(0)); break; // SETBKCOLOR
  case 0x0102:                                              // SETBKMODE
    if (u(0) == TRANSPARENT || u(0) == OPAQUE) SetBkMode(Dc, S.BkMode = u(0));
    break;
  case 0x0103: break; // SETMAPMODE: the window is mapped onto the destination whatever the mode
  case 0x0104:        // SETROP2
    if (u(0) >= R2_BLACK && u(0) <= R2_WHITE) SetROP2(Dc, S.Rop2 = u(0));
    break;
  case 0x0106: // SETPOLYFILLMODE
    if (u(0) == ALTERNATE || u(0) == WINDING) SetPolyFillMode(Dc, S.PolyFill = u(0));
    break;
  case 0x0209: SetTextColor(Dc, S.TextColor = color(0)); break; // SETTEXTCOLOR
  case 0x012E: S.TextAlign = u(0); break;                       // SETTEXTALIGN
  case 0x020B: S.WinOrg = {p(1), p(0)}, Changed(); break;       // SETWINDOWORG
  case 0x020C: S.WinExt = {p(1), p(0)}, Changed(); break;       // SETWINDOWEXT
  case 0x020F:                                                  // OFFSETWINDOWORG
    S.WinOrg = {S.WinOrg.X + p(1), S.WinOrg.Y + p(0)};
    Changed();
    break;
  case 0x0410: // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
    if (p(0) != 0 && p(2) != 0) {
      // The numbers come as divisor and factor in reversed order: p(0) and p(1) for y, p(2) and
      // p(3) for x. An extent of 200 with xNum 3 and xDenom 2 becomes 300.
      S.WinExt = {S.WinExt.X * p(3) / p(2), S.WinExt.Y * p(1) / p(0)};
      Changed();
    }
    break;
  case 0x0213: LineFromPos({{p(1), p(0)}}); break; // LINETO
  case 0x0214: MoveTo({p(1), p(0)}); break;        // MOVETO
  // The coordinates are stored as bottom, right, top, left, and so are passed on from last to
  // first.
  case 0x0415: ExcludeClip(p(3), p(2), p(1), p(0)); break;
  case 0x0416: IntersectClip(p(3), p(2), p(1), p(0)); break;
  case 0x0220: OffsetClip(p(1), p(0)); break;
  case 0x0817: // ARC, PIE, CHORD: yEnd, xEnd, yStart, xStart, bottom, right, top, left
  case 0x081A:
  case 0x0830:
    ArcShape(Function == 0x0830   ? KindChord
             : Function == 0x081A ? KindPie
                                  : KindArc,
             p(7), p(6), p(5), p(4), {p(3), p(2)}, {p(1), p(0)});
    break;
  case 0x0418: BoxShape(ShapeEllipse, p(3), p(2), p(1), p(0)); break;
  case 0x041B: BoxShape(ShapeRect, p(3), p(2), p(1), p(0)); break;
  case 0x061C: BoxShape(ShapeRoundRect, p(5), p(4), p(3), p(2), p(1), p(0)); break;
  // The raster operation fills words 0 and 1; height, width, y and x follow in words 2 to 5.
  case 0x061D: PatRect(p(5), p(4), p(5) + p(3), p(4) + p(2), R.U32(6)); break; // PATBLT
  case 0x001E: Save(); break;
  case 0x0127: Restore(R.I16(6)); break;
  case 0x041F: PixelAt(p(3), p(2), color(0)); break; // SETPIXEL
  case 0x0521: WmfText(R, Words, false); break;
  case 0x0A32: WmfText(R, Words, true); break;
  case 0x0324: // POLYGON, POLYLINE: count, points
  case 0x0325: {
    const size_t n = u(0);
    if (!R.Has(8, n * 4)) break;
    if (Function == 0x0324) DrawPolygons({MapPoints(points(8, n))});
    else DrawLine(MapPoints(points(8, n)));
    break;
  }
  case 0x0538: { // POLYPOLYGON: polygons, counts, points
    const size_t polys = u(0);
    if (!R.Has(8, polys * 2)) break;
    size_t at = 8 + polys * 2;
    std::vector<std::vector<TPt>> all;
    for (size_t i = 0; i < polys; ++i) {
      const size_t n = R.U16(8 + 2 * i);
      // A count that runs past the record gives up the whole shape, and nothing of it is drawn.
      if (!R.Has(at, n * 4)) return;
      all.push_back(MapPoints(points(at, n)));
      at += n * 4;
    }
    DrawPolygons(all);
    break;
  }
  case 0x012D: SelectIndex(u(0)); break; // SELECTOBJECT
  case 0x01F0: Delete(u(0)); break;      // DELETEOBJECT
  case 0x02FA:                           // CREATEPENINDIRECT: style, width x, width y, colour
    // The colour follows the style and two width words, at byte 12. The second width word is not
    // used.
    StoreFirstFree(MakePen(u(0), std::abs(p(1)), ColorOf(R.U32(12))));
    break;
  case 0x02FC: // CREATEBRUSHINDIRECT: style, colour, hatch
    StoreFirstFree(MakeBrush(u(0), color(1), u(3)));
    break;
  case 0x02FB: StoreFirstFree(MakeFont(ReadLogFont(R, 6, false))); break; // CREATEFONTINDIRECT
  case 0x0142: {                                                          // DIBCREATEPATTERNBRUSH
    auto o = std::make_shared<TMetaObject>();
    o->Kind = TMetaObject::BrushKind;
    o->Style = BS_PATTERN;
    // Two words come before the DIB, which puts it at byte 10.
    o->Pattern = ReadDib(R.D.substr(std::min<size_t>(10, R.D.size())), {});
    if (!o->Pattern) o->Style = BS_SOLID;
    StoreFirstFree(o);
    break;
  }
  case 0x00F7: // CREATEPALETTE, CREATEPATTERNBRUSH, CREATEREGION: slots drawing does not use
  case 0x01F9:
  // They still take a slot, so that the numbers of later objects stay right.
  case 0x06FF: StoreFirstFree(nullptr); break;
  case 0x0940:
  case 0x0B41:
  case 0x0F43:
  case 0x0D33: WmfBlt(Function, R, Words); break;
  default: break; // escapes, palettes and the rest draw nothing here
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
TMetafileFrame ReadMetafileFrame(std::string_view Data) {
  // The size stays as TMetafileFrame starts out when neither header is found.
  const TBytes d{Data};
  TMetafileFrame f;
  // The distance from Low to High in the header's units, refused beyond the integer range;
  // none when High lies before Low.
  const auto span = [](int64_t Low, int64_t High) {
    // Taken in 64 bits, as the difference of two 32-bit values may not fit in 32.
    const int64_t s = High - Low;
    if (s > INT32_MAX || s < INT32_MIN) throw EInvalidGraphic("Invalid metafile frame");
    return std::max<int64_t>(s, 0);
  };
  const auto pixels = [](int64_t Units, int64_t PerInch) {
    // Adding half a divisor rounds to the nearest pixel: 100 units at 1440 per inch are 6.67
    // pixels and give 10320 / 1440 = 7.
    return int((Units * 96 + PerInch / 2) / PerInch);
  };
  if (d.U32(0) == PlaceableKey) {
    // A header that states no units per inch is read as twips.
    const int64_t inch = d.U16(14) ? d.U16(14) : 1440;
    f.Size =
        TSize(pixels(span(d.I16(6), d.I16(10)), inch), pixels(span(d.I16(8), d.I16(12)), inch));
  } else if (d.U32(0) == EMR_HEADER && Data.size() >= 40) {
    f.Enhanced = true;
    // The frame is in hundredths of a millimetre, of which an inch has 2540.
    f.Size =
        TSize(pixels(span(d.I32(24), d.I32(32)), 2540), pixels(span(d.I32(28), d.I32(36)), 2540));
  }
  return f;
}

void PlayMetafileData(HDC DC, std::string_view Data, const TRect& Rect) {
  const TBytes d{Data};
  const bool placeable = d.U32(0) == PlaceableKey;
  const bool enhanced = !placeable && d.U32(0) == EMR_HEADER && d.U32(40) == EmfSignature;
  // A WMF without the placeable header starts with type 1 or 2; other data draws nothing.
  if (!placeable && !enhanced && d.U16(0) != 1 && d.U16(0) != 2) return;
  TPoint corners[2] = {Rect.TopLeft(), Rect.BottomRight()};
  // Must come before the mapping is reset below, since Rect is in the caller's logical units.
  LPtoDP(DC, corners, 2);
  // The player changes the clip, colours, modes and selected objects of the DC; this one level
  // brings them all back at the end, along with save levels that the metafile left open.
  const int saved = SaveDC(DC);
  SetMapMode(DC, MM_TEXT);
  SetWindowOrgEx(DC, 0, 0, nullptr);
  SetViewportOrgEx(DC, 0, 0, nullptr);
  {
    TPlayer player(DC, TRect(corners[0], corners[1]), enhanced);
    if (enhanced) {
      player.PlayEmf(d);
    } else if (placeable) {
      const TRect bounds(d.I16(6), d.I16(8), d.I16(10), d.I16(12));
      // The placeable header takes 22 bytes, and the standard header follows it.
      player.PlayWmf(d, 22, &bounds);
    } else {
      player.PlayWmf(d, 0, nullptr);
    }
  }
  RestoreDC(DC, saved);
}
