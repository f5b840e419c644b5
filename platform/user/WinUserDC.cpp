// The bridge to the drawing layer: one ARGB32 cairo surface per top-level window, window DCs
// made on it with the window's origin and visible region, regions as rectangle sets, the
// default background and frame painting, scrolling pixels, and window capture to PNG.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/FlatSB.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUserDC_internal.h"

namespace detail {

namespace {
// Window DCs handed out, with the top-level window whose surface they draw on.
std::map<uint32_t, HWND>& WindowDCs() {
  static std::map<uint32_t, HWND> m;
  return m;
}
} // namespace

TRectSet RegionRects(HRGN Rgn) {
  TRectSet out;
  if (!Rgn) return out;
  DWORD size = GetRegionData(Rgn, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return out;
  std::vector<uint8_t> buf(size + sizeof(TRect));
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  if (!GetRegionData(Rgn, size, data)) return out;
  DWORD n = data->rdh.nCount;
  // Bounded by what the buffer holds.
  n = std::min<DWORD>(n, DWORD((size - sizeof(RGNDATAHEADER)) / sizeof(TRect)));
  const TRect* r = data->Buffer;
  for (DWORD i = 0; i < n; ++i) out.Add(r[i]);
  return out;
}

void SetRegionRects(HRGN Rgn, const TRectSet& Rects) {
  SetRectRgn(Rgn, 0, 0, 0, 0);
  for (const TRect& r : Rects.Rects()) {
    HRGN t = CreateRectRgnIndirect(&r);
    CombineRgn(Rgn, Rgn, t, RGN_OR);
    DeleteObject(t);
  }
}

bool RegionContains(HRGN Rgn, TPoint P) { return PtInRegion(Rgn, P.X, P.Y) != 0; }

void DestroyRegion(HRGN Rgn) {
  if (Rgn) DeleteObject(Rgn);
}

} // namespace detail

void BoundSurfaceSize(int& Width, int& Height) {
  Width = std::clamp(Width, 1, MaxSurfaceExtent);
  Height = std::clamp(Height, 1, MaxSurfaceExtent);
  Height = int(std::min<long long>(Height, MaxSurfacePixels / Width));
}

namespace detail {
static cairo_surface_t* SurfaceFor(TWnd* Top) {
  int w = Top->Rect.Width(), h = Top->Rect.Height();
  BoundSurfaceSize(w, h);
  auto* s = static_cast<cairo_surface_t*>(Top->Surface);
  if (s && cairo_image_surface_get_width(s) == w && cairo_image_surface_get_height(s) == h)
    return s;
  cairo_surface_t* n = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(n) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(n);
    throw EOutOfMemory("window surface: cairo could not create the surface");
  }
  if (s) {
    // Keep what was drawn where the sizes overlap; the rest is invalid and gets repainted.
    cairo_t* cr = cairo_create(n);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  Top->Surface = n;
  return n;
}

cairo_surface_t* WindowSurface(TWnd* Top) { return SurfaceFor(Top); }

void DestroyWindowSurface(TWnd* W) {
  if (W->Surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(W->Surface));
  W->Surface = nullptr;
}

static HRGN MakeRegion(const TRectSet& S) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  SetRegionRects(r, S);
  return r;
}

HDC CreateWindowDCFor(TWnd* W, bool Client, const TRectSet& Visible) {
  TWnd* top = TopLevelOf(W);
  cairo_surface_t* s = SurfaceFor(top);
  TPoint to = WindowOrigin(top);
  TPoint o = Client ? ClientOrigin(W) : WindowOrigin(W);
  HRGN vis = MakeRegion(Visible);
  HDC dc = CreateDCForSurface(s, TPoint(o.X - to.X, o.Y - to.Y), vis);
  DeleteObject(vis);
  if (dc) WindowDCs()[dc.Id] = top->Handle;
  return dc;
}

HDC CreateScreenDC() {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc) SetScreenDCSize(dc, TSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  return dc;
}

void ReleaseWindowDC(TWnd*, HDC DC) {
  auto& m = WindowDCs();
  auto it = m.find(DC.Id);
  HWND top = nullptr;
  if (it != m.end()) {
    top = it->second;
    m.erase(it);
  }
  DeleteDC(DC);
  if (top && FromHandle(top)) {
    TWnd* t = FromHandle(top);
    UserBackend().SurfacePainted(top, TRect(0, 0, t->Rect.Width(), t->Rect.Height()));
  }
}

void ScrollWindowPixels(TWnd* W, const TRectSet& Dest, int DX, int DY) {
  if (Dest.IsEmpty()) return;
  TWnd* top = TopLevelOf(W);
  cairo_surface_t* s = SurfaceFor(top);
  FlushSurfaceTexts(s); // texts a paint holds move with the pixels
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  TPoint to = WindowOrigin(top), co = ClientOrigin(W);
  int ox = co.X - to.X, oy = co.Y - to.Y;
  // The source of each destination rectangle, when it lies wholly on the surface.
  auto source = [&](TRect D, TRect& Clip, TRect& Src) {
    OffsetRect(D, ox, oy);
    if (!IntersectRect(Clip, D, TRect(0, 0, sw, sh))) return false;
    Src = Clip;
    OffsetRect(Src, -DX, -DY);
    TRect srcClip;
    return IntersectRect(srcClip, Src, TRect(0, 0, sw, sh)) && srcClip == Src;
  };
  auto row = [&](int X, int Y) { return data + size_t(Y) * stride + size_t(X) * 4; };
  // Every destination row moves in place, in an order that reads each source pixel before it
  // is overwritten: pixel (x, y) comes from (x - DX, y - DY), so rows go bottom first when the
  // move is down and top first when it is up; a move along a row goes right first when it is to
  // the right. memmove takes care of the overlap within one row of one rectangle.
  TRect changed;
  if (DX == 0) {
    // A move along columns only: a rectangle's rows read only the columns they write, and the
    // rectangles (disjoint) that share columns lie wholly above one another, so the rectangles
    // in the order of their tops (bottom first when the move is down) each move row by row.
    std::vector<TRect> clips;
    clips.reserve(Dest.Rects().size());
    for (const TRect& d : Dest.Rects()) {
      TRect clip, src;
      if (source(d, clip, src)) clips.push_back(clip);
    }
    std::sort(clips.begin(), clips.end(), [&](const TRect& A, const TRect& B) {
      return DY > 0 ? A.Top > B.Top : A.Top < B.Top;
    });
    for (const TRect& c : clips) {
      const size_t bytes = size_t(c.Right - c.Left) * 4;
      if (DY > 0)
        for (int y = c.Bottom - 1; y >= c.Top; --y)
          std::memmove(row(c.Left, y), row(c.Left, y - DY), bytes);
      else
        for (int y = c.Top; y < c.Bottom; ++y)
          std::memmove(row(c.Left, y), row(c.Left, y - DY), bytes);
      UnionRect(changed, changed, c);
    }
  } else {
    struct TSpan {
      int Y, Left, Right;
    };
    std::vector<TSpan> spans;
    for (const TRect& d : Dest.Rects()) {
      TRect clip, src;
      if (!source(d, clip, src)) continue;
      for (int y = clip.Top; y < clip.Bottom; ++y) spans.push_back({y, clip.Left, clip.Right});
      UnionRect(changed, changed, clip);
    }
    std::sort(spans.begin(), spans.end(), [&](const TSpan& A, const TSpan& B) {
      if (A.Y != B.Y) return DY > 0 ? A.Y > B.Y : A.Y < B.Y;
      return DX > 0 ? A.Left > B.Left : A.Left < B.Left;
    });
    for (const TSpan& p : spans)
      std::memmove(row(p.Left, p.Y), row(p.Left - DX, p.Y - DY), size_t(p.Right - p.Left) * 4);
  }
  if (changed.IsEmpty()) return;
  cairo_surface_mark_dirty_rectangle(s, changed.Left, changed.Top, changed.Width(),
                                     changed.Height());
  UserBackend().SurfacePainted(top->Handle, changed);
}

void InvertCaretRect(TWnd* W, const TRect& R) {
  HDC dc = GetDC(W->Handle);
  if (!dc) return;
  InvertRect(dc, &R);
  ReleaseDC(W->Handle, dc);
}

static HBRUSH ClassBrush(TWnd* W) {
  HBRUSH b = W->Class->Info.hbrBackground;
  if (!b) return b;
  if (!IsValidGdiObject(b) && b.Id >= 1 && b.Id <= uint32_t(SysColorCount))
    return GetSysColorBrush(int(b.Id) - 1); // COLOR_xxx + 1
  return b;
}

bool EraseBackground(TWnd* W, HDC DC) {
  HBRUSH b = ClassBrush(W);
  if (!b || !DC) return false;
  TRect r(0, 0, W->Client.Width(), W->Client.Height());
  FillRect(DC, &r, b);
  return true;
}

// The frame, caption and system scroll bars in the classic look.
void PaintNonClient(TWnd* W) {
  TRect full(0, 0, W->Rect.Width(), W->Rect.Height());
  if (W->Client == full) return; // no non-client area
  HDC dc = GetWindowDC(W->Handle);
  if (!dc) return;
  // Everything outside the client area is ours.
  ExcludeClipRect(dc, W->Client.Left, W->Client.Top, W->Client.Right, W->Client.Bottom);
  TRect r = full;
  if (W->Style & (WS_THICKFRAME | WS_DLGFRAME) || (W->ExStyle & WS_EX_DLGMODALFRAME)) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    int f =
        (W->Style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    InflateRect(&r, -(f - 2), -(f - 2));
  } else if (W->Style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((W->Style & WS_CAPTION) == WS_CAPTION) {
    int ch = GetSystemMetrics((W->ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    TRect cap(r.Left, r.Top, r.Right, r.Top + ch - 1);
    bool active = State().Active == W;
    FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    TRect line(r.Left, r.Top + ch - 1, r.Right, r.Top + ch);
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    TCaptionButtons buttons = CaptionButtons(W);
    if (!buttons.Close.IsEmpty()) {
      DrawFrameControl(dc, &buttons.Close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      cap.Right = buttons.Close.Left;
    }
    if (!buttons.Max.IsEmpty()) {
      const UINT zoomed =
          W->ShowState == TShowState::Maximized ? UINT(DFCS_CAPTIONRESTORE) : UINT(DFCS_CAPTIONMAX);
      DrawFrameControl(dc, &buttons.Max, DFC_CAPTION,
                       zoomed | ((W->Style & WS_MAXIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)));
      DrawFrameControl(dc, &buttons.Min, DFC_CAPTION,
                       DFCS_CAPTIONMIN | ((W->Style & WS_MINIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)));
      cap.Right = buttons.Min.Left;
    }
    NONCLIENTMETRICS ncm;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0);
    HFONT f = CreateFontIndirect(&ncm.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    cap.Left += 3;
    DrawText(dc, W->Text.c_str(), int(W->Text.size()), &cap,
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(f);
    r.Top += ch;
  }
  TRect bar = MenuBarRect(W);
  if (!bar.IsEmpty()) {
    PaintMenuBar(W, dc);
    r.Top = bar.Bottom;
  }
  if (W->ExStyle & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (W->ExStyle & WS_EX_STATICEDGE) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  for (int bar : {SB_VERT, SB_HORZ}) {
    TRect br = ScrollBarRect(W, bar);
    if (br.IsEmpty()) continue;
    SCROLLBARINFO sbi;
    GetScrollBarInfo(W->Handle, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &sbi);
    FillRect(dc, &br, GetSysColorBrush(COLOR_SCROLLBAR));
    bool vert = bar == SB_VERT;
    int a = sbi.dxyLineButton;
    TRect first = vert ? TRect(br.Left, br.Top, br.Right, br.Top + a)
                       : TRect(br.Left, br.Top, br.Left + a, br.Bottom);
    TRect last = vert ? TRect(br.Left, br.Bottom - a, br.Right, br.Bottom)
                      : TRect(br.Right - a, br.Top, br.Right, br.Bottom);
    UINT dis = (sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) ? UINT(DFCS_INACTIVE) : 0u;
    // Flat scroll bars (FlatSB.h): flat arrows; the thumb framed (flat) or with a thin edge.
    const TScrollBarState& state = vert ? W->VScroll : W->HScroll;
    const int flat = state.Flat ? state.FlatStyle : FSB_REGULAR_MODE;
    const UINT flatArrow = flat != FSB_REGULAR_MODE ? UINT(DFCS_FLAT) : 0u;
    DrawFrameControl(
        dc, &first, DFC_SCROLL,
        (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | dis | flatArrow |
            ((sbi.rgstate[1] & STATE_SYSTEM_PRESSED) ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u));
    DrawFrameControl(
        dc, &last, DFC_SCROLL,
        (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | dis | flatArrow |
            ((sbi.rgstate[5] & STATE_SYSTEM_PRESSED) ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u));
    if (!(sbi.rgstate[3] & STATE_SYSTEM_INVISIBLE)) {
      TRect th =
          vert ? TRect(br.Left, br.Top + sbi.xyThumbTop, br.Right, br.Top + sbi.xyThumbBottom)
               : TRect(br.Left + sbi.xyThumbTop, br.Top, br.Left + sbi.xyThumbBottom, br.Bottom);
      FillRect(dc, &th, GetSysColorBrush(COLOR_BTNFACE));
      if (flat == FSB_FLAT_MODE) FrameRect(dc, &th, GetSysColorBrush(COLOR_BTNSHADOW));
      else if (flat == FSB_ENCARTA_MODE) DrawEdge(dc, &th, BDR_RAISEDINNER, BF_RECT);
      else DrawEdge(dc, &th, EDGE_RAISED, BF_RECT);
    }
  }
  if (ScrollBarShown(W, SB_VERT) && ScrollBarShown(W, SB_HORZ)) {
    TRect v = ScrollBarRect(W, SB_VERT), h = ScrollBarRect(W, SB_HORZ);
    TRect corner(v.Left, h.Top, v.Right, h.Bottom);
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(W->Handle, dc);
}

} // namespace detail

using namespace detail;

// How much of a window's extent (width or height) starting at Offset on a surface of Surface
// pixels the surface holds.
static int HeldExtent(int Extent, int Surface, int Offset) {
  return int(std::clamp<long long>(Extent, 0, std::max<long long>(0LL + Surface - Offset, 0)));
}

bool CaptureWindowToPng(HWND Wnd, const AnsiString& FileName) {
  EnsureGuiThread("CaptureWindowToPng");
  TWnd* w = FromHandle(Wnd);
  if (!w) throw EInvalidOperation("CaptureWindowToPng: not a window");
  TWnd* top = TopLevelOf(w);
  // Pending paints first, so that the picture is what the screen would show.
  RedrawWindow(top->Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DrawPendingCaret();
  if (!(w = FromHandle(Wnd)))
    throw EInvalidOperation("CaptureWindowToPng: window destroyed while painting");
  top = TopLevelOf(w);
  cairo_surface_t* s = SurfaceFor(top);
  TPoint to = WindowOrigin(top), wo = WindowOrigin(w);
  HDC dc = CreateDCForSurface(s, TPoint(wo.X - to.X, wo.Y - to.Y), nullptr);
  if (!dc) throw EOutOfMemory("CaptureWindowToPng: no device context");
  TScopeExit release([dc] { DeleteDC(dc); });
  // The drawing layer writes beside the target and renames: no half file on failure.
  // What the surface holds of the window.
  int cw = HeldExtent(w->Rect.Width(), cairo_image_surface_get_width(s), wo.X - to.X);
  int ch = HeldExtent(w->Rect.Height(), cairo_image_surface_get_height(s), wo.Y - to.Y);
  SaveDCToPNGFile(dc, TRect(0, 0, cw, ch), FileName);
  return true;
}

// The pixels of a window (non-client area included) as 0xAARRGGBB values, row by row; used by
// the backends to show windows and by tests to look at single pixels.
std::vector<uint32_t> WindowPixels(HWND Wnd, int* Width, int* Height) {
  std::vector<uint32_t> px;
  TWnd* w = FromHandle(Wnd);
  if (!w) return px;
  DrawPendingCaret();
  TWnd* top = TopLevelOf(w);
  cairo_surface_t* s = SurfaceFor(top);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  TPoint to = WindowOrigin(top), wo = WindowOrigin(w);
  int ox = wo.X - to.X, oy = wo.Y - to.Y;
  // What the surface holds of the window.
  int width = HeldExtent(w->Rect.Width(), sw, ox);
  int height = HeldExtent(w->Rect.Height(), sh, oy);
  *Width = width;
  *Height = height;
  px.assign(size_t(std::max(width, 0)) * std::max(height, 0), 0xFF000000u);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sx = x + ox, sy = y + oy;
      if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
      uint32_t v;
      std::memcpy(&v, data + size_t(sy) * stride + size_t(sx) * 4, 4);
      px[size_t(y) * width + x] = v;
    }
  return px;
}
