// TGraphic, TBitmap, icons and TIcon, TMetafile, TJPEGImage, TPicture and its registry, PNG
// output of bitmaps and DCs.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/Gdi_internal.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/rtl/Streams.h"

using namespace detail;

namespace {
// Takes everything from the current position to the end, so a picture must be the last thing in
// its stream. A position past the end counts as no data.
std::string ReadRest(TStream* Stream) {
  Int64 n = Stream->Size() - Stream->Position();
  if (n < 0) n = 0;
  // The limit of 1 GiB also keeps the length within Integer, to which it is cast for ReadBuffer.
  if (n > (Int64(1) << 30)) throw EInvalidGraphic("Picture data too large");
  std::string s(size_t(n), '\0');
  if (n) Stream->ReadBuffer(s.data(), Integer(n));
  return s;
}
void WriteAll(TStream* Stream, const std::string& S) {
  if (!S.empty()) Stream->WriteBuffer(S.data(), Integer(S.size()));
}

// Pixels of a bitmap handle as image data (ARGB, top-down).
TImageData ImageOf(HBITMAP H) {
  // An unknown or null handle gives a 0x0 image, not an exception. HasAlpha stays false, so the
  // result counts as opaque whatever the top bytes hold.
  TImageData d;
  TBitmapObj* b = BitmapOf(H);
  if (!b) return d;
  d.Width = b->Width;
  d.Height = b->Height;
  d.Pixels.resize(size_t(d.Width) * d.Height);
  // Drawing still pending in cairo must reach the memory before it is read directly. Rows are then
  // copied one by one because the surface's stride may be larger than Width * 4.
  cairo_surface_flush(b->Surface);
  const Byte* data = cairo_image_surface_get_data(b->Surface);
  int stride = cairo_image_surface_get_stride(b->Surface);
  for (int y = 0; y < d.Height; ++y)
    std::memcpy(d.Pixels.data() + size_t(y) * d.Width, data + size_t(y) * stride,
                size_t(d.Width) * 4);
  return d;
}

// The caller owns the returned handle. Alpha is dropped, not blended: 0x80123456 is stored as
// 0xFF123456. Pixels must hold Width * Height entries.
HBITMAP BitmapOfImage(const TImageData& D) {
  HBITMAP h = CreateBitmap(D.Width, D.Height, 1, 32, nullptr);
  TBitmapObj* b = BitmapOf(h);
  if (!b)
    throw EInvalidGraphic("A picture of " + std::to_string(D.Width) + "x" +
                          std::to_string(D.Height) + " pixels is too large for a bitmap");
  Byte* data = cairo_image_surface_get_data(b->Surface);
  int stride = cairo_image_surface_get_stride(b->Surface);
  for (int y = 0; y < D.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < D.Width; ++x) row[x] = D.Pixels[size_t(y) * D.Width + x] | 0xFF000000u;
  }
  // The pixels were written behind cairo's back, so it has to be told before it next uses the
  // surface.
  cairo_surface_mark_dirty(b->Surface);
  return h;
}
} // namespace

// ---------------------------------------------------------------------------------------------
IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::LoadFromFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(&f);
}
void TGraphic::SaveToFile(const AnsiString& FileName) {
  // The whole graphic is built in memory first, so an exception from SaveToStream comes before the
  // file is touched.
  TStringStream s("");
  SaveToStream(&s);
  AtomicWriteFile(FileName, s.DataString());
}
// Setting true goes through Changed and so notifies the listener; setting false only clears the
// flag.
void TGraphic::SetModified(bool Value) {
  FModified = Value;
  if (Value) Changed(this);
}
void TGraphic::SetTransparent(bool Value) {
  if (!SetIfChanged(FTransparent, Value)) return;
  Changed(this);
}
// Loading and assigning end here as well, so a freshly loaded graphic counts as modified until
// SetModified(false) is called.
void TGraphic::Changed(TObject*) {
  FModified = true;
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TBitmap
class TBitmapCanvas : public TCanvas {
  // The canvas holds a memory DC with the bitmap selected into it, made on first need. TBitmap
  // calls FreeContext before it deletes or gives away its handle; the next request for the canvas
  // handle selects the then current bitmap.
  DECLARE_CLASS(TBitmapCanvas, TCanvas)
public:
  explicit TBitmapCanvas(TBitmap* B) : FBitmap(B) {}
  ~TBitmapCanvas() override { FreeContext(); }
  // Does nothing without a DC, so it may be called repeatedly. The canvas forgets the DC first;
  // then the previous bitmap is selected back, which frees ours from the DC before that is
  // deleted.
  void FreeContext() {
    if (!HandleAllocated()) return;
    HDC dc = RawHandle();
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

protected:
  // FBitmap->Handle() creates the bitmap if there is none yet. The object it displaces in the DC
  // is kept for FreeContext to restore.
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    FOldBitmap = SelectObject(dc, FBitmap->Handle());
    SetHandle(dc);
  }
  // Passes drawing on the canvas on to the bitmap, which becomes modified and tells its own
  // listener.
  void Changed() override {
    inherited::Changed();
    FBitmap->Changed(this);
  }

private:
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap;
};
IMPLEMENT_CLASS(TBitmapCanvas, TCanvas)

IMPLEMENT_CLASS_FACTORY(TBitmap, TGraphic)

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
  // The canvas goes first, because its DC may still have FHandle selected.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
}

// Creates the bitmap at the recorded size only when someone needs the handle; no change is
// reported for it.
void TBitmap::NeedHandle() {
  if (!FHandle) FHandle = CreateBitmap(std::max(FWidth, 0), std::max(FHeight, 0), 1, 32, nullptr);
}

HBITMAP TBitmap::Handle() {
  NeedHandle();
  return FHandle;
}

// Takes ownership of Value and deletes the handle held before, unless it is the same one. The size
// is read from the new bitmap, and a null or unknown handle leaves 0x0. FPixelFormat is not
// touched, so callers that change the format set it before calling.
void TBitmap::SetHandle(HBITMAP Value) {
  if (FCanvas) FCanvas->FreeContext();
  if (FHandle && FHandle != Value) DeleteObject(FHandle);
  FHandle = Value;
  TSize sz;
  if (GetBitmapDimensionEx(Value, &sz)) {
    FWidth = sz.cx;
    FHeight = sz.cy;
  } else {
    FWidth = FHeight = 0;
  }
  Changed(this);
}

// Ownership passes to the caller. The bitmap is left empty at 0x0 and, unlike SetHandle, reports
// no change.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}

// The bitmap owns the canvas. Changes of handle drop only its DC, so a pointer obtained here stays
// usable across them.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas.reset(new TBitmapCanvas(this));
  return FCanvas.get();
}

// Keeps the overlapping top-left part of the old pixels. Going from 10x10 to 15x5 copies five rows
// of ten pixels and leaves the five new columns on the right white. The new bitmap is complete
// before the old one is deleted, so a failed creation changes nothing.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Equal sizes are not enough to return early: a bitmap without a handle must still get one here.
  if (AWidth == FWidth && AHeight == FHeight && FHandle) return;
  HBITMAP nb = CreateBitmap(AWidth, AHeight, 1, FPixelFormat == pf1bit ? 1 : 32, nullptr);
  if (!nb) throw EOutOfMemory("Bitmap too large");
  // New area is white, as a new canvas area is.
  {
    TBitmapObj* b = BitmapOf(nb);
    Byte* d = cairo_image_surface_get_data(b->Surface);
    int stride = cairo_image_surface_get_stride(b->Surface);
    // With a zero width or height one row or pixel is still filled, which relies on CreateBitmap
    // giving a surface of at least 1x1.
    for (int y = 0; y < std::max(AHeight, 1); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(d + size_t(y) * stride);
      std::fill(row, row + std::max(AWidth, 1), 0xFFFFFFFFu);
    }
    if (FHandle) {
      TBitmapObj* o = BitmapOf(FHandle);
      cairo_surface_flush(o->Surface);
      const Byte* od = cairo_image_surface_get_data(o->Surface);
      int ostride = cairo_image_surface_get_stride(o->Surface);
      for (int y = 0; y < std::min(AHeight, FHeight); ++y)
        std::memcpy(d + size_t(y) * stride, od + size_t(y) * ostride,
                    size_t(std::min(AWidth, FWidth)) * 4);
    }
    cairo_surface_mark_dirty(b->Surface);
  }
  // The DC must release the old bitmap before it is deleted; the canvas selects the new one when
  // it is next used.
  if (FCanvas) FCanvas->FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nb;
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(this);
}

void TBitmap::Changed(TObject* Sender) { inherited::Changed(Sender); }

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // The pixels are copied, so the two bitmaps never share a handle. The settings go straight
    // into the fields, and SetHandle at the end reports one change for all of them.
    TImageData d = ImageOf(b->FHandle);
    FPixelFormat = b->FPixelFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FTransparent = b->FTransparent;
    // A source without a handle makes this bitmap empty too.
    SetHandle(b->FHandle ? BitmapOfImage(d) : HBITMAP());
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    Assign(j->Bitmap());
    return;
  }
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    // Draw leaves the transparent parts of the icon untouched, and SetSize keeps old pixels, so
    // the area is painted white in between to give those parts a defined colour.
    SetSize(i->Width(), i->Height());
    TRect r(0, 0, i->Width(), i->Height());
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(r);
    Canvas()->Draw(0, 0, i);
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  std::string data = ReadRest(Stream);
  TImageData d = ReadBmp(data); // throws before anything changes
  // Created before any field changes, so a picture too large for a bitmap also leaves this one as
  // it was.
  HBITMAP h = BitmapOfImage(d);
  // The format only remembers the depth of the source; the pixels in memory are 32-bit in each
  // case. It is set before SetHandle, whose change event lets listeners read it.
  switch (d.BitsPerPixel) {
  case 1: FPixelFormat = pf1bit; break;
  case 4: FPixelFormat = pf4bit; break;
  case 8: FPixelFormat = pf8bit; break;
  case 16: FPixelFormat = pf16bit; break;
  case 24: FPixelFormat = pf24bit; break;
  default: FPixelFormat = pf32bit; break;
  }
  SetHandle(h);
}

void TBitmap::SaveToStream(TStream* Stream) {
  TImageData d = ImageOf(Handle());
  // Three depths are written. Every format other than pf1bit and pf32bit, such as pf8bit or
  // pfDevice, is saved with 24 bits.
  int bpp = FPixelFormat == pf1bit ? 1 : FPixelFormat == pf32bit ? 32 : 24;
  WriteAll(Stream, WriteBmp(d, bpp));
}

void TBitmap::LoadFromResourceName(int, const AnsiString& ResName) {
  TResourceStream s(nullptr, ResName, "BITMAP");
  LoadFromStream(&s);
}
void TBitmap::LoadFromResourceID(int Instance, int ResID) {
  // The check box bitmap comes from LoadBitmap, not from the resources. Other numbers are looked
  // up by name: 101 becomes "#101".
  if (ResID == OBM_CHECKBOXES) {
    SetHandle(LoadBitmap(Instance, ResID));
    return;
  }
  AnsiString name = "#";
  name += std::to_string(ResID);
  LoadFromResourceName(Instance, name);
}

// Only the change to pf1bit alters pixels. Between the other formats the new value is just
// recorded, and it takes effect when the bitmap is saved.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (FPixelFormat == Value) return;
  bool toMono = Value == pf1bit;
  FPixelFormat = Value;
  if (toMono && FHandle) {
    // Reduce the pixels to black and white, as the conversion to one bit does.
    TImageData d = ImageOf(FHandle);
    for (auto& p : d.Pixels) {
      // The weights add up to 100, so the sum is compared with 128 * 100 and no division is
      // needed. Pure red gives 255 * 30 = 7650 and turns black; pure green gives 255 * 59 = 15045
      // and turns white.
      int lum = ((p >> 16) & 255) * 30 + ((p >> 8) & 255) * 59 + (p & 255) * 11;
      p = lum >= 128 * 100 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // A bitmap of depth 1 still has four bytes per pixel in its surface, which is why whole 32-bit
    // rows can be copied into it.
    HBITMAP h = CreateBitmap(d.Width, d.Height, 1, 1, nullptr);
    TBitmapObj* b = BitmapOf(h);
    Byte* data = cairo_image_surface_get_data(b->Surface);
    int stride = cairo_image_surface_get_stride(b->Surface);
    for (int y = 0; y < d.Height; ++y)
      std::memcpy(data + size_t(y) * stride, d.Pixels.data() + size_t(y) * d.Width,
                  size_t(d.Width) * 4);
    cairo_surface_mark_dirty(b->Surface);
    // SetHandle already reports the change, hence the return before the call of Changed below.
    SetHandle(h);
    return;
  }
  Changed(this);
}

// Turning monochrome off does not bring colours back; the pixels stay black and white.
void TBitmap::SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pfDevice); }

TColor TBitmap::TransparentColor() {
  // A fixed mode whose colour is clDefault falls through to the automatic choice.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  // Without this test ScanLine would be asked for row -1 of a bitmap without rows and throw.
  if (Empty()) return clDefault;
  // tmAuto: the bottom-left pixel.
  return TColor(PixelToColor(static_cast<uint32_t*>(ScanLine(FHeight - 1))[0]));
}
// Choosing a colour also chooses the mode: clDefault switches to automatic, any other value to
// fixed.
void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  FTransparentMode = Value;
  // The old colour is forgotten, so going back to tmFixed has no effect on TransparentColor until
  // a new colour is set.
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed(this);
}

// Row 0 is the top row, and each pixel takes four bytes whatever the pixel format. The pointer is
// good only until the handle is replaced, for instance by SetSize. Writing through it raises no
// change event.
void* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  TBitmapObj* b = BitmapOf(Handle());
  // Finishes pending drawing so that the caller sees the current pixels.
  cairo_surface_flush(b->Surface);
  cairo_surface_mark_dirty(b->Surface);
  return cairo_image_surface_get_data(b->Surface) +
         size_t(Row) * cairo_image_surface_get_stride(b->Surface);
}

// Replaces the picture by its mask: pixels of the given colour become white, all others black. The
// original colours are lost.
void TBitmap::Mask(TColor TransparentColor) {
  COLORREF c = ColorToRGB(TransparentColor);
  TImageData d = ImageOf(Handle());
  for (auto& p : d.Pixels) p = PixelToColor(p) == c ? 0xFFFFFFFFu : 0xFF000000u;
  // Set directly because SetPixelFormat could first reduce the old pixels by luminance and report
  // a change of its own.
  FPixelFormat = pf1bit;
  HBITMAP h = CreateBitmap(d.Width, d.Height, 1, 1, nullptr);
  TBitmapObj* b = BitmapOf(h);
  Byte* data = cairo_image_surface_get_data(b->Surface);
  int stride = cairo_image_surface_get_stride(b->Surface);
  for (int y = 0; y < d.Height; ++y)
    std::memcpy(data + size_t(y) * stride, d.Pixels.data() + size_t(y) * d.Width,
                size_t(d.Width) * 4);
  cairo_surface_mark_dirty(b->Surface);
  SetHandle(h);
}

// The transparent path leaves out pixels of TransparentColor and ignores the CopyMode of the
// target canvas; only the opaque path uses it. Both stretch the whole bitmap to Rect.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC src = Canvas()->Handle();
  HDC dst = ACanvas->Handle();
  if (Transparent())
    TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth,
                   FHeight, ColorToRGB(TransparentColor()));
  else
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
               ACanvas->CopyMode());
}

void TBitmap::SaveToPNGFile(const AnsiString& FileName) {
  TImageData d = ImageOf(Handle());
  AtomicWriteFile(FileName, WritePng(d));
}

void SaveDCToPNGFile(HDC DC, const TRect& Rect, const AnsiString& FileName) {
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bm = CreateBitmap(std::max(Rect.Width(), 0), std::max(Rect.Height(), 0), 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  // Moves the corner of Rect to the origin: for (10, 20, 110, 70) the result is 100x50 pixels, and
  // its first pixel is the DC's pixel at (10, 20).
  BitBlt(mem, 0, 0, Rect.Width(), Rect.Height(), DC, Rect.Left, Rect.Top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  // Copies the pixels out, so the bitmap can be deleted before the file is written.
  TImageData d = ImageOf(bm);
  DeleteObject(bm);
  AtomicWriteFile(FileName, WritePng(d));
}

// ---------------------------------------------------------------------------------------------
// Icon handles: pixels with alpha or a mask, kept in a table with generation counts.
namespace {
struct TIconObj {
  TImageData Image;
};
struct TIconTable {
  // Slots are reused but never removed, so an index stays valid. The objects sit behind pointers
  // and do not move when the vector grows.
  std::vector<std::pair<uint32_t, std::unique_ptr<TIconObj>>> Slots; // generation, object
  HICON Add(TImageData D) {
    size_t i = 0;
    while (i < Slots.size() && Slots[i].second) ++i;
    if (i == Slots.size()) Slots.emplace_back(0, nullptr);
    // The generation is kept in 12 bits and skips 0: after 0xFFF it returns to 1. Raising it on
    // each reuse makes handles to the slot's earlier icons fail in Get.
    Slots[i].first = (Slots[i].first + 1) & 0xFFF;
    if (!Slots[i].first) Slots[i].first = 1;
    Slots[i].second = std::make_unique<TIconObj>(TIconObj{std::move(D)});
    // The upper 12 bits hold the generation, the lower 20 the slot number plus one. The first icon
    // gets 0x100001; if it is destroyed and its slot reused, the next one there gets 0x200001.
    return HICON(uint32_t(Slots[i].first) << 20 | uint32_t(i + 1));
  }
  TIconObj* Get(HICON H) {
    size_t i = (H.Id & 0xFFFFF);
    // Slot numbers start at 1 in a handle, so an Id of 0 finds nothing.
    if (i == 0 || i > Slots.size()) return nullptr;
    auto& s = Slots[i - 1];
    return s.second && s.first == (H.Id >> 20) ? s.second.get() : nullptr;
  }
  bool Remove(HICON H) {
    if (!Get(H)) return false;
    // The generation stays behind in the slot for the next Add to count on from.
    Slots[(H.Id & 0xFFFFF) - 1].second.reset();
    return true;
  }
};
TIconTable& Icons() {
  // Never destroyed, so icons with static lifetime can still release their handles while the
  // program ends.
  static auto* t = new TIconTable;
  return *t;
}
} // namespace

// Copies the pixels; both bitmaps stay with the caller. The colour bitmap is required, the mask
// optional.
HICON CreateIconIndirect(const ICONINFO* Info) {
  if (!Info || !BitmapOf(Info->hbmColor)) return nullptr;
  TImageData d = ImageOf(Info->hbmColor);
  if (TBitmapObj* m = BitmapOf(Info->hbmMask)) {
    TImageData md = ImageOf(Info->hbmMask);
    // Starts fully opaque, so where the mask bitmap is smaller than the colour bitmap the rest of
    // the icon stays visible.
    d.Mask.assign(d.Pixels.size(), false);
    for (int y = 0; y < std::min(d.Height, m->Height); ++y)
      for (int x = 0; x < std::min(d.Width, m->Width); ++x)
        d.Mask[size_t(y) * d.Width + x] = (md.Pixels[size_t(y) * md.Width + x] & 0xFFFFFF) != 0;
  }
  return Icons().Add(std::move(d));
}

BOOL GetIconInfo(HICON Icon, ICONINFO* Info) {
  TIconObj* o = Icons().Get(Icon);
  if (!o || !Info) return 0;
  // Both bitmaps are new and belong to the caller, who has to delete them. The colour one comes
  // without alpha.
  Info->hbmColor = BitmapOfImage(o->Image);
  TImageData m = o->Image;
  for (size_t i = 0; i < m.Pixels.size(); ++i) {
    // A stored mask takes precedence. Without one, alpha decides at the half: 127 counts as
    // transparent and 128 as opaque. With neither, the whole icon is opaque.
    bool t = m.Mask.empty() ? (o->Image.HasAlpha && (o->Image.Pixels[i] >> 24) < 128) : m.Mask[i];
    m.Pixels[i] = t ? 0xFFFFFFFFu : 0xFF000000u;
  }
  Info->hbmMask = BitmapOfImage(m);
  return 1;
}

HICON CopyIcon(HICON Icon) {
  TIconObj* o = Icons().Get(Icon);
  return o ? Icons().Add(o->Image) : HICON();
}

BOOL DestroyIcon(HICON Icon) { return Icons().Remove(Icon); }

// Draws pixel by pixel with nearest-neighbour scaling. A width or height of 0 or less means the
// icon's own. The frame index and the brush are ignored.
BOOL DrawIconEx(HDC DC, int X, int Y, HICON Icon, int W, int H, UINT, HBRUSH, UINT Flags) {
  TIconObj* o = Icons().Get(Icon);
  if (!o || !LookupDC(DC)) return 0;
  const TImageData& d = o->Image;
  if (W <= 0) W = d.Width;
  if (H <= 0) H = d.Height;
  if (Flags == 0) Flags = 3; // DI_NORMAL
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Maps each target pixel back to a source pixel, in 64 bits so that the product cannot
      // overflow. With 16 source columns drawn 32 wide, x = 31 reads column 31 * 16 / 32 = 15.
      size_t i = size_t(int64_t(y) * d.Height / H) * d.Width + size_t(int64_t(x) * d.Width / W);
      uint32_t p = d.Pixels[i];
      bool masked = !d.Mask.empty() && d.Mask[i];
      if ((Flags & 3) == 1) { // DI_MASK
        SetPixel(DC, X + x, Y + y, masked ? 0xFFFFFF : 0);
        continue;
      }
      // An icon with alpha is drawn by alpha alone; its mask counts only when HasAlpha is false.
      if (d.HasAlpha) {
        uint32_t a = p >> 24;
        if (a == 0) continue;
        if (a < 255) {
          COLORREF bg = GetPixel(DC, X + x, Y + y);
          // There is no background to blend with at this point, so the pixel is left out.
          if (bg == CLR_INVALID) continue;
          // The shifts differ because a pixel has red in bits 16 to 23 and a COLORREF has it in
          // bits 0 to 7. Adding 127 rounds to the nearest value: 200 over 100 with alpha 128 gives
          // (25600 + 12700 + 127) / 255 = 150.
          auto mix = [&](int shiftSrc, int shiftDst) {
            uint32_t s = (p >> shiftSrc) & 255, b = (bg >> shiftDst) & 255;
            return (s * a + b * (255 - a) + 127) / 255;
          };
          SetPixel(DC, X + x, Y + y, RGB(Byte(mix(16, 0)), Byte(mix(8, 8)), Byte(mix(0, 16))));
          continue;
        }
      } else if (masked) {
        continue;
      }
      SetPixel(DC, X + x, Y + y, PixelToColor(p));
    }
  return 1;
}

BOOL DrawIcon(HDC DC, int X, int Y, HICON Icon) {
  return DrawIconEx(DC, X, Y, Icon, 0, 0, 0, nullptr, 3);
}

// ---------------------------------------------------------------------------------------------
IMPLEMENT_CLASS_FACTORY(TIcon, TGraphic)

TIcon::TIcon() { FTransparent = true; }
TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}
// Takes ownership of Value and destroys the icon held before, unless it is the same. A null or
// unknown handle gives a size of 0x0.
void TIcon::SetHandle(HICON Value) {
  if (FHandle && FHandle != Value) DestroyIcon(FHandle);
  FHandle = Value;
  TIconObj* o = Icons().Get(Value);
  FWidth = o ? o->Image.Width : 0;
  FHeight = o ? o->Image.Height : 0;
  Changed(this);
}
HICON TIcon::ReleaseHandle() {
  HICON h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}
// Before an icon is loaded the size is a request that LoadFromStream honours; once there is a
// handle the size belongs to the image and the call is ignored.
void TIcon::SetWidth(Integer Value) {
  if (!FHandle) FWidth = Value;
}
void TIcon::SetHeight(Integer Value) {
  if (!FHandle) FHeight = Value;
}
void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    // Each TIcon gets a handle of its own, since each destroys the one it holds.
    if (i != this) SetHandle(i->FHandle ? CopyIcon(i->FHandle) : HICON());
    return;
  }
  inherited::Assign(Source);
}
void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<TImageData> images = ReadIco(ReadRest(Stream));
  // The image of the requested size if set, else the largest.
  size_t pick = 0;
  // The images come largest first, so index 0 is the fallback and the first match wins. With 48,
  // 32 and 16 pixel images and a width of 16 requested, index 2 is taken. An icon already loaded
  // leaves its size in these fields, so loading again prefers that size.
  for (size_t i = 0; i < images.size(); ++i)
    if (FWidth > 0 && images[i].Width == FWidth && (FHeight <= 0 || images[i].Height == FHeight)) {
      pick = i;
      break;
    }
  SetHandle(Icons().Add(std::move(images[pick])));
}
// Writes only the image in use, even if the icon came from a file with several.
void TIcon::SaveToStream(TStream* Stream) {
  TIconObj* o = Icons().Get(FHandle);
  if (!o) throw EInvalidGraphicOperation("Cannot save an empty icon");
  WriteAll(Stream, WriteIco({o->Image}));
}
void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FHandle)
    DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Width(), Rect.Height(), 0,
               nullptr, 3);
}

// ---------------------------------------------------------------------------------------------
IMPLEMENT_CLASS_FACTORY(TMetafile, TGraphic)

void TMetafile::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    FData = m->FData;
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}
void TMetafile::LoadFromStream(TStream* Stream) {
  std::string d = ReadRest(Stream);
  if (d.size() < 4) throw EInvalidGraphic("Invalid metafile");
  // Parsed before any field is set, so data it rejects by throwing leaves the metafile unchanged.
  const TMetafileFrame frame = ReadMetafileFrame(d);
  FData = std::move(d);
  FWidth = frame.Size.cx;
  FHeight = frame.Size.cy;
  Changed(this);
}
// The loaded bytes are kept as they are and written back unchanged; Draw plays the same bytes.
void TMetafile::SaveToStream(TStream* Stream) { WriteAll(Stream, FData); }
void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  PlayMetafileData(ACanvas->Handle(), FData, Rect);
}

// ---------------------------------------------------------------------------------------------
// TJPEGImage
IMPLEMENT_CLASS_FACTORY(TJPEGImage, TGraphic)

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() { delete FBitmap; }

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    if (j == this) return;
    FData = j->FData;
    delete FBitmap;
    FBitmap = nullptr;
    // The compressed bytes are enough when there are any, as DIBNeeded can decode them later. The
    // bitmap is copied only if it is the sole form the source has.
    if (j->FBitmap && FData.empty()) {
      FBitmap = new TBitmap;
      FBitmap->Assign(j->FBitmap);
    }
    FWidth = j->FWidth;
    FHeight = j->FHeight;
    FQuality = j->FQuality;
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // The copy is finished before the old bitmap is deleted, so the source may even be this
    // image's own FBitmap.
    auto* nb = new TBitmap;
    nb->Assign(b);
    delete FBitmap;
    FBitmap = nb;
    FData.clear(); // compressed again on save
    FWidth = nb->Width();
    FHeight = nb->Height();
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  std::string d = ReadRest(Stream);
  TImageData img = ReadJpeg(d); // validates fully before the image changes
  auto* nb = new TBitmap;
  nb->SetHandle(BitmapOfImage(img));
  delete FBitmap;
  FBitmap = nb;
  FData = std::move(d);
  FWidth = img.Width;
  FHeight = img.Height;
  Changed(this);
}

// Compresses only if there are no bytes yet. A loaded JPEG is therefore saved byte for byte,
// without another lossy pass, and FQuality matters only for pictures that came from a bitmap.
void TJPEGImage::JPEGNeeded() {
  if (!FData.empty() || !FBitmap) return;
  FData = WriteJpeg(ImageOf(FBitmap->Handle()), FQuality);
}

// The counterpart of JPEGNeeded: decodes the bytes when an assignment copied only those.
void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  FBitmap = new TBitmap;
  FBitmap->SetHandle(BitmapOfImage(ReadJpeg(FData)));
}

// Null when the image holds neither bytes nor a bitmap. The result belongs to this object and is
// deleted by the next load or assignment.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  return FBitmap;
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  WriteAll(Stream, FData);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (TBitmap* b = Bitmap()) ACanvas->StretchDraw(Rect, b);
}

// ---------------------------------------------------------------------------------------------
// TPicture and the registry of file formats
IMPLEMENT_CLASS_FACTORY(TPicture, TPersistent)

namespace {
struct TFormat {
  AnsiString Extension; // lower case, without the dot
  AnsiString Description;
  TGraphicClass Class;
};
// The order of Formats is the order of the entries in GraphicFilter. The constructor adds the
// built-in classes, so lookups work before anything is registered.
struct TRegistry {
  std::vector<TFormat> Formats;
  std::map<Word, TGraphicClass> Clipboard;
  TRegistry() {
    Formats.push_back({"bmp", "Bitmaps", TBitmap::StaticClass()});
    Formats.push_back({"ico", "Icons", TIcon::StaticClass()});
    Formats.push_back({"jpg", "JPEG Image File", TJPEGImage::StaticClass()});
    Formats.push_back({"jpeg", "JPEG Image File", TJPEGImage::StaticClass()});
    Formats.push_back({"emf", "Enhanced Metafiles", TMetafile::StaticClass()});
    Formats.push_back({"wmf", "Metafiles", TMetafile::StaticClass()});
    Clipboard[2] = TBitmap::StaticClass();   // CF_BITMAP
    Clipboard[3] = TMetafile::StaticClass(); // CF_METAFILEPICT
  }
};
TRegistry& Registry() {
  static auto* r = new TRegistry;
  return *r;
}
// Brings ".JPG", "JPG" and "jpg" to the same key. Only one leading dot is removed and only A to Z
// are lowered.
AnsiString LowerExt(AnsiString E) {
  if (!E.empty() && E[0] == '.') E.erase(0, 1);
  for (char& c : E)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return E;
}
AnsiString ExtensionOf(const AnsiString& FileName) {
  size_t dot = FileName.find_last_of('.');
  size_t slash = FileName.find_last_of("/\\");
  // A dot before the last slash belongs to a directory: "/a.b/file" has no extension, while
  // "pic.tar.gz" has "gz".
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return "";
  return FileName.substr(dot + 1);
}
// The caller owns the result.
TGraphic* NewGraphic(TGraphicClass C) {
  if (!C.CanCreate()) throw EInvalidGraphic("Cannot create a graphic of this class");
  return C.Create().release();
}
} // namespace

void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  TGraphicClass GraphicClass) {
  auto& f = Registry().Formats;
  AnsiString e = LowerExt(Extension);
  // An extension has one entry at most: registering it again replaces the class and moves the
  // entry to the end.
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFormat& x) { return x.Extension == e; }),
          f.end());
  f.push_back({e, Description, GraphicClass});
}
void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  auto& f = Registry().Formats;
  // Removes entries of exactly this class; descendants stay registered.
  f.erase(
      std::remove_if(f.begin(), f.end(), [&](const TFormat& x) { return x.Class == GraphicClass; }),
      f.end());
  for (auto it = Registry().Clipboard.begin(); it != Registry().Clipboard.end();)
    it = it->second == GraphicClass ? Registry().Clipboard.erase(it) : std::next(it);
}
TGraphicClass TPicture::GraphicClassForExtension(const AnsiString& Extension) {
  AnsiString e = LowerExt(Extension);
  for (const TFormat& f : Registry().Formats)
    if (f.Extension == e) return f.Class;
  return nullptr;
}
void TPicture::RegisterClipboardFormat(Word Format, TGraphicClass GraphicClass) {
  Registry().Clipboard[Format] = GraphicClass;
}
TGraphicClass TPicture::GraphicClassForClipboardFormat(Word Format) {
  auto it = Registry().Clipboard.find(Format);
  return it == Registry().Clipboard.end() ? nullptr : it->second;
}
// Builds the filter text of a file dialog. For TIcon and the built-in formats it is "All
// (*.ico)|*.ico|Icons (*.ico)|*.ico". A null class takes all formats, any other takes its own and
// those of its descendants; no match gives an empty string.
AnsiString TPicture::GraphicFilter(TClass GraphicClass) {
  AnsiString all, parts, masks;
  for (const TFormat& f : Registry().Formats) {
    if (GraphicClass && !f.Class->InheritsFrom(GraphicClass)) continue;
    AnsiString m = "*." + f.Extension;
    masks += (masks.empty() ? "" : ";") + m;
    parts += "|" + f.Description + " (" + m + ")|" + m;
  }
  if (masks.empty()) return "";
  return "All (" + masks + ")|" + masks + parts;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (FOnChange) FOnChange(this);
}
void TPicture::GraphicChanged(TObject* Sender) { Changed(Sender); }

// Every exchange of the graphic goes through here. The listener is connected to the new graphic
// and the old one is deleted before Changed runs, so handlers see only the new state. Pointers to
// the old graphic are invalid afterwards.
void TPicture::Replace(std::unique_ptr<TGraphic> NewGraphic) {
  std::unique_ptr<TGraphic> old = std::move(FGraphic);
  FGraphic = std::move(NewGraphic);
  if (FGraphic) FGraphic->SetOnChange(MakeEvent<&TPicture::GraphicChanged>(this));
  old.reset();
  Changed(this);
}

// Stores a copy of the same class; Value stays with the caller. Null empties the picture.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get()) return;
  std::unique_ptr<TGraphic> g;
  if (Value) {
    // A failing copy leaves the picture its graphic; the failure goes to the caller.
    g.reset(NewGraphic(Value->ClassType()));
    g->Assign(Value);
  }
  Replace(std::move(g));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    Replace(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->FGraphic.get());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
    return;
  }
  inherited::Assign(Source);
}

// Never returns null: a graphic of another kind, or none, is replaced by a new empty bitmap. The
// old picture is discarded, not converted, and a change is reported.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Replace(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}
// Works as Bitmap does: anything that is not an icon is discarded for an empty one.
TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Replace(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::LoadFromFile(const AnsiString& FileName) {
  AnsiString ext = ExtensionOf(FileName);
  TGraphicClass c = GraphicClassForExtension(ext);
  // The extension alone selects the class; the content is not examined. The graphic is loaded
  // before Replace, so a failure keeps the current picture.
  if (!c) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  std::unique_ptr<TGraphic> g(NewGraphic(c));
  g->LoadFromFile(FileName);
  Replace(std::move(g));
}

// An empty picture writes no file and raises no error.
void TPicture::SaveToFile(const AnsiString& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

// Chooses the class by the content alone, for data that comes without a file name. The caller owns
// the returned graphic; if loading throws, the unique_ptr frees it.
TGraphic* CreateGraphicFromData(const std::string& Data) {
  TGraphicClass c = LooksLikeBmp(Data)    ? TBitmap::StaticClass()
                    : LooksLikeJpeg(Data) ? TJPEGImage::StaticClass()
                    : LooksLikeIco(Data)  ? TIcon::StaticClass()
                                          : nullptr;
  if (!c) throw EInvalidGraphic("Unknown picture data");
  std::unique_ptr<TGraphic> g(NewGraphic(c));
  TStringStream s(Data);
  g->LoadFromStream(&s);
  return g.release();
}
