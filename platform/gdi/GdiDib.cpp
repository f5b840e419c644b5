// GetDIBits and SetDIBits: bitmap pixels to and from device-independent rows.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdi_internal.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"

using namespace detail;

// Copies pixels between a bitmap's cairo image surface and caller-owned DIB memory, one function
// for each direction. Reading has two modes: without a buffer it only fills in the header and
// returns the height, and with one it copies a clamped run of scan lines as 24 or 32 bits a pixel.
// Writing takes whole bitmaps only and leaves the decoding to ReadBmp. Both return a line count,
// or 0 when the request is refused.
int GetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info, UINT) {
  TBitmapObj* b = BitmapOf(Bitmap);
  if (!b || !Info) return 0;
  BITMAPINFOHEADER& h = Info->bmiHeader;
  if (!Bits) {
    h.biWidth = b->Width;
    h.biHeight = b->Height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(b->Width) * 4 * DWORD(b->Height);
    return b->Height;
  }
  int bpp = h.biBitCount;
  if ((bpp != 24 && bpp != 32) || h.biWidth != b->Width) return 0;
  bool topDown = h.biHeight < 0;
  int height = b->Height;
  if (Start >= UINT(height)) return 0;
  UINT lines = std::min(Lines, UINT(height) - Start);
  // DIB rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which gives 16 bytes for
  // 15 of data.
  size_t stride = ((size_t(b->Width) * bpp + 31) / 32) * 4;
  cairo_surface_flush(b->Surface);
  const Byte* data = cairo_image_surface_get_data(b->Surface);
  int sstride = cairo_image_surface_get_stride(b->Surface);
  auto* out = static_cast<Byte*>(Bits);
  // Start counts scan lines from the bottom of the bitmap, as for bottom-up DIBs.
  for (UINT i = 0; i < lines; ++i) {
    int fromBottom = int(Start + i);
    int y = height - 1 - fromBottom;
    // A negative biHeight reverses the order within the lines copied, not within the bitmap: with
    // 3 lines, the lowest one (i = 0) lands in row 2 of the buffer.
    Byte* dst = out + size_t(topDown ? lines - 1 - i : i) * stride;
    const auto* src = reinterpret_cast<const uint32_t*>(data + size_t(y) * sstride);
    for (int x = 0; x < b->Width; ++x) {
      uint32_t p = src[x];
      if (bpp == 32) std::memcpy(dst + 4 * x, &p, 4);
      else {
        dst[3 * x] = Byte(p);
        dst[3 * x + 1] = Byte(p >> 8);
        dst[3 * x + 2] = Byte(p >> 16);
      }
    }
  }
  return int(lines);
}

int SetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits, const BITMAPINFO* Info,
              UINT) {
  TBitmapObj* b = BitmapOf(Bitmap);
  if (!b || !Info || !Bits) return 0;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biWidth != b->Width || height != b->Height || Start != 0 || Lines < UINT(height) ||
      h.biCompression != BI_RGB)
    return 0; // whole bitmaps only
  int bpp = h.biBitCount;
  // A zero biClrUsed means a full palette, so 8 bits a pixel gives 256 entries; deeper formats
  // append none.
  size_t colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp)) : 0;
  if (colours > 256) return 0;
  size_t stride = ((size_t(h.biWidth) * bpp + 31) / 32) * 4;
  // The DIB as the reader knows it: header, palette, rows.
  std::string dib(reinterpret_cast<const char*>(&h), sizeof(BITMAPINFOHEADER));
  dib.append(reinterpret_cast<const char*>(Info->bmiColors), colours * sizeof(RGBQUAD));
  dib.append(static_cast<const char*>(Bits), stride * size_t(height));
  TImageData img;
  try {
    img = ReadBmp(dib);
  } catch (const EInvalidGraphic&) {
    return 0; // the API reports bad input by its result, as the system's does
  }
  // The surface is touched only after decoding succeeds, so rejected input leaves the bitmap
  // unchanged.
  Byte* data = cairo_image_surface_get_data(b->Surface);
  int sstride = cairo_image_surface_get_stride(b->Surface);
  for (int y = 0; y < img.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * sstride);
    for (int x = 0; x < img.Width; ++x)
      row[x] = img.Pixels[size_t(y) * img.Width + x] | 0xFF000000u;
  }
  // Cairo must be told that its pixels were written directly, or it may go on using cached
  // contents.
  cairo_surface_mark_dirty(b->Surface);
  return height;
}
