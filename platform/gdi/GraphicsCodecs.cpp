// BMP, ICO, PNG and JPEG codecs. Readers check every size, offset and count against the bytes
// they were given before using it.

#include "platform/gdi/GraphicsCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/gdi/Graphics.h"

namespace {
[[noreturn]] void Bad(const char* What) {
  throw EInvalidGraphic(AnsiString("Invalid image: ") + What);
}

struct TReaderBytes {
  const Byte* P;
  size_t N;
  uint32_t U32(size_t At) const {
    if (At > N || N - At < 4) Bad("truncated header");
    return uint32_t(P[At]) | uint32_t(P[At + 1]) << 8 | uint32_t(P[At + 2]) << 16 |
           uint32_t(P[At + 3]) << 24;
  }
  uint16_t U16(size_t At) const {
    if (At > N || N - At < 2) Bad("truncated header");
    return uint16_t(P[At] | P[At + 1] << 8);
  }
  int32_t I32(size_t At) const { return int32_t(U32(At)); }
};

void Put16(std::string& S, uint16_t V) {
  S += char(V & 0xFF);
  S += char(V >> 8);
}
void Put32(std::string& S, uint32_t V) {
  for (int i = 0; i < 4; ++i) S += char((V >> (8 * i)) & 0xFF);
}

int MaskShift(uint32_t M) {
  int s = 0;
  if (!M) return 0;
  while (!(M & 1)) {
    M >>= 1;
    ++s;
  }
  return s;
}
int MaskBits(uint32_t M) {
  int b = 0;
  M >>= MaskShift(M);
  while (M & 1) {
    M >>= 1;
    ++b;
  }
  return b;
}
uint32_t Scale(uint32_t V, uint32_t M) {
  if (!M) return 0;
  int bits = MaskBits(M);
  uint32_t v = (V & M) >> MaskShift(M);
  if (bits >= 8) return v >> (bits - 8);
  if (bits == 0) return 0;
  // Short fields widen by repeating their bits (5 bits abcde -> abcdeabc).
  uint32_t r = v << (8 - bits);
  for (int filled = bits; filled < 8; filled *= 2) r |= r >> filled;
  return r & 0xFF;
}

// Decodes a DIB: header at Dib, pixels at Bits (or right after the palette when Bits is 0).
// HeightOverride > 0 reads only that many rows (icons hold twice the height).
TImageData ReadDib(TReaderBytes B, size_t Dib, size_t Bits, int HeightOverride, size_t* EndOfXor) {
  uint32_t hs = B.U32(Dib);
  int32_t w, h;
  int bpp;
  uint32_t comp = 0, clrUsed = 0;
  bool core = hs == 12;
  if (core) {
    w = B.U16(Dib + 4);
    h = int16_t(B.U16(Dib + 6));
    bpp = B.U16(Dib + 10);
  } else if (hs >= 40 && hs <= 124) {
    w = B.I32(Dib + 4);
    h = B.I32(Dib + 8);
    bpp = B.U16(Dib + 14);
    comp = B.U32(Dib + 16);
    clrUsed = B.U32(Dib + 32);
  } else Bad("unknown header size");
  bool topDown = h < 0;
  if (h == INT32_MIN) Bad("height");
  if (topDown) h = -h;
  if (HeightOverride > 0) h = HeightOverride;
  if (w <= 0 || h <= 0 || int64_t(w) * h > MaxImagePixels) Bad("dimensions");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Bad("bits per pixel");
  if (comp != 0 && comp != 1 && comp != 2 && comp != 3 && comp != 6) Bad("compression");
  if ((comp == 1 && bpp != 8) || (comp == 2 && bpp != 4) ||
      ((comp == 3 || comp == 6) && bpp != 16 && bpp != 32))
    Bad("compression and depth");
  if ((comp == 1 || comp == 2) && topDown) Bad("top-down RLE");
  size_t pos = Dib + hs;
  uint32_t rm = 0, gm = 0, bm = 0, am = 0;
  if (comp == 3 || comp == 6) {
    if (hs >= 52) {
      rm = B.U32(Dib + 40);
      gm = B.U32(Dib + 44);
      bm = B.U32(Dib + 48);
      if (hs >= 56) am = B.U32(Dib + 52);
    } else {
      rm = B.U32(pos);
      gm = B.U32(pos + 4);
      bm = B.U32(pos + 8);
      pos += 12;
      if (comp == 6) {
        am = B.U32(pos);
        pos += 4;
      }
    }
  } else if (bpp == 16) {
    rm = 0x7C00;
    gm = 0x03E0;
    bm = 0x001F;
  } else if (bpp == 32) {
    rm = 0xFF0000;
    gm = 0xFF00;
    bm = 0xFF;
    if (hs >= 56 && comp == 0) am = 0; // alpha in BI_RGB is not defined
  }
  std::vector<uint32_t> pal;
  if (bpp <= 8) {
    size_t n = clrUsed ? clrUsed : (1u << bpp);
    if (n > 256) Bad("palette size");
    size_t entry = core ? 3 : 4;
    if (pos > B.N || (B.N - pos) / entry < n) Bad("truncated palette");
    for (size_t i = 0; i < n; ++i) {
      const Byte* e = B.P + pos + i * entry;
      pal.push_back(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }
    pos += n * entry;
    pal.resize(size_t(1) << bpp, 0xFF000000u); // indices past the palette read as black
  }
  if (Bits == 0) Bits = pos;
  if (Bits > B.N) Bad("pixel offset");
  TImageData img;
  img.Width = w;
  img.Height = h;
  img.BitsPerPixel = bpp;
  img.Pixels.assign(size_t(w) * h, 0xFF000000u);
  const Byte* data = B.P + Bits;
  size_t avail = B.N - Bits;
  if (comp == 1 || comp == 2) {
    // Run-length data, bottom-up; pixels the data skips stay palette colour 0.
    std::fill(img.Pixels.begin(), img.Pixels.end(), pal[0]);
    int x = 0, y = h - 1;
    size_t i = 0;
    // x stops at the row's end: runs and deltas past it draw nothing, and a long stream of
    // them must not carry the column past the integer range.
    auto put = [&](int idx) {
      if (x >= w) return;
      if (y >= 0) img.Pixels[size_t(y) * w + x] = pal[size_t(idx) & (pal.size() - 1)];
      ++x;
    };
    while (true) {
      if (i + 2 > avail) Bad("truncated RLE data");
      Byte a = data[i], b = data[i + 1];
      i += 2;
      if (a > 0) {
        for (int k = 0; k < a; ++k) put(comp == 1 ? b : (k % 2 == 0 ? b >> 4 : b & 15));
      } else if (b == 0) {
        x = 0;
        --y;
      } else if (b == 1) {
        break;
      } else if (b == 2) {
        if (i + 2 > avail) Bad("truncated RLE delta");
        x = std::min(x + int(data[i]), w);
        y -= data[i + 1];
        i += 2;
      } else {
        size_t bytes = comp == 1 ? b : (size_t(b) + 1) / 2;
        size_t padded = (bytes + 1) & ~size_t(1);
        if (i + padded > avail) Bad("truncated RLE run");
        for (int k = 0; k < b; ++k)
          put(comp == 1 ? data[i + k] : (k % 2 == 0 ? data[i + k / 2] >> 4 : data[i + k / 2] & 15));
        i += padded;
      }
      if (y < -1) break;
    }
    if (EndOfXor) *EndOfXor = Bits + i;
    return img;
  }
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  if (avail / stride < size_t(h)) Bad("truncated pixel data");
  bool anyAlpha = false;
  for (int row = 0; row < h; ++row) {
    const Byte* r = data + size_t(row) * stride;
    int y = topDown ? row : h - 1 - row;
    uint32_t* out = img.Pixels.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      uint32_t px;
      switch (bpp) {
      case 1: px = pal[(r[x / 8] >> (7 - x % 8)) & 1]; break;
      case 4: px = pal[(r[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
      case 8: px = pal[r[x]]; break;
      case 24:
        px = 0xFF000000u | uint32_t(r[3 * x + 2]) << 16 | uint32_t(r[3 * x + 1]) << 8 | r[3 * x];
        break;
      default: {
        uint32_t v = bpp == 16 ? uint32_t(r[2 * x] | r[2 * x + 1] << 8)
                               : uint32_t(r[4 * x]) | uint32_t(r[4 * x + 1]) << 8 |
                                     uint32_t(r[4 * x + 2]) << 16 | uint32_t(r[4 * x + 3]) << 24;
        uint32_t a = am ? Scale(v, am) : 0xFF;
        if (am && a != 0xFF) anyAlpha = true;
        px = a << 24 | Scale(v, rm) << 16 | Scale(v, gm) << 8 | Scale(v, bm);
      }
      }
      out[x] = px;
    }
  }
  img.HasAlpha = anyAlpha;
  if (EndOfXor) *EndOfXor = Bits + stride * size_t(h);
  return img;
}
} // namespace

bool LooksLikeBmp(const std::string& D) { return D.size() >= 2 && D[0] == 'B' && D[1] == 'M'; }
bool LooksLikeIco(const std::string& D) {
  return D.size() >= 6 && D[0] == 0 && D[1] == 0 && (D[2] == 1 || D[2] == 2) && D[3] == 0;
}
bool LooksLikeJpeg(const std::string& D) {
  return D.size() >= 3 && Byte(D[0]) == 0xFF && Byte(D[1]) == 0xD8 && Byte(D[2]) == 0xFF;
}

TImageData ReadBmp(const std::string& Data) {
  TReaderBytes b{reinterpret_cast<const Byte*>(Data.data()), Data.size()};
  if (LooksLikeBmp(Data)) {
    uint32_t off = b.U32(10);
    if (off < 14 + 12) Bad("pixel offset");
    return ReadDib(b, 14, off, 0, nullptr);
  }
  // Resource bitmaps have no file header: the DIB header comes first.
  return ReadDib(b, 0, 0, 0, nullptr);
}

std::string WriteBmp(const TImageData& Img, int Bpp) {
  if (Bpp != 1 && Bpp != 24 && Bpp != 32) Bpp = 24;
  size_t stride = ((size_t(Img.Width) * Bpp + 31) / 32) * 4;
  size_t palSize = Bpp == 1 ? 8 : 0;
  size_t off = 14 + 40 + palSize;
  std::string s;
  s += "BM";
  Put32(s, uint32_t(off + stride * Img.Height));
  Put32(s, 0);
  Put32(s, uint32_t(off));
  Put32(s, 40);
  Put32(s, uint32_t(Img.Width));
  Put32(s, uint32_t(Img.Height));
  Put16(s, 1);
  Put16(s, uint16_t(Bpp));
  Put32(s, 0);
  Put32(s, uint32_t(stride * Img.Height));
  Put32(s, 3780); // 96 dpi in pixels per metre
  Put32(s, 3780);
  Put32(s, Bpp == 1 ? 2 : 0);
  Put32(s, 0);
  if (Bpp == 1) {
    Put32(s, 0);
    Put32(s, 0xFFFFFF);
  }
  std::string row(stride, '\0');
  for (int y = Img.Height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), '\0');
    const uint32_t* in = Img.Pixels.data() + size_t(y) * Img.Width;
    for (int x = 0; x < Img.Width; ++x) {
      uint32_t p = in[x];
      if (Bpp == 1) {
        int lum = ((p >> 16) & 255) * 30 + ((p >> 8) & 255) * 59 + (p & 255) * 11;
        if (lum >= 128 * 100) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
      } else if (Bpp == 24) {
        row[3 * x] = char(p & 255);
        row[3 * x + 1] = char((p >> 8) & 255);
        row[3 * x + 2] = char((p >> 16) & 255);
      } else {
        std::memcpy(&row[4 * x], &p, 4);
      }
    }
    s += row;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
std::vector<TImageData> ReadIco(const std::string& Data) {
  TReaderBytes b{reinterpret_cast<const Byte*>(Data.data()), Data.size()};
  if (!LooksLikeIco(Data)) Bad("not an icon");
  int count = b.U16(4);
  if (count == 0) Bad("no images");
  if ((Data.size() - 6) / 16 < size_t(count)) Bad("truncated directory");
  // Entries may share their data: the images claimed together are held to the bound of one
  // image before any is decoded.
  int64_t pixels = 0;
  for (int i = 0; i < count; ++i) {
    size_t e = 6 + 16 * size_t(i);
    uint32_t size = b.U32(e + 8), off = b.U32(e + 12);
    if (off > Data.size() || Data.size() - off < size || size < 40) Bad("image outside the file");
    TReaderBytes img{b.P + off, size};
    if (img.U32(0) == 0x474E5089u) continue; // PNG, skipped below
    pixels += int64_t(std::abs(int64_t(img.I32(4)))) * (std::abs(int64_t(img.I32(8))) / 2);
    if (pixels > MaxImagePixels) Bad("icon images too large together");
  }
  std::vector<TImageData> out;
  for (int i = 0; i < count; ++i) {
    size_t e = 6 + 16 * size_t(i);
    uint32_t size = b.U32(e + 8), off = b.U32(e + 12);
    if (off > Data.size() || Data.size() - off < size || size < 40) Bad("image outside the file");
    if (size >= 8 && std::memcmp(Data.data() + off, "\x89PNG", 4) == 0)
      continue; // PNG-compressed entries are skipped
    TReaderBytes img{b.P + off, size};
    int32_t h2 = img.I32(8);
    if (h2 <= 0 || h2 % 2) Bad("icon height");
    size_t endXor = 0;
    TImageData d = ReadDib(img, 0, 0, h2 / 2, &endXor);
    // The AND mask: 1 bit per pixel, rows bottom-up, padded to 32 bits.
    size_t mstride = ((size_t(d.Width) + 31) / 32) * 4;
    d.Mask.assign(size_t(d.Width) * d.Height, false);
    if (endXor <= size && (size - endXor) / mstride >= size_t(d.Height)) {
      for (int row = 0; row < d.Height; ++row) {
        const Byte* r = img.P + endXor + size_t(row) * mstride;
        int y = d.Height - 1 - row;
        for (int x = 0; x < d.Width; ++x)
          d.Mask[size_t(y) * d.Width + x] = (r[x / 8] >> (7 - x % 8)) & 1;
      }
    } else if (!(d.BitsPerPixel == 32)) {
      Bad("truncated icon mask");
    }
    if (d.BitsPerPixel == 32) {
      // 32-bit icons carry alpha in the fourth byte.
      TReaderBytes px{img.P + 40, size - 40};
      size_t stride = size_t(d.Width) * 4;
      bool any = false;
      for (int row = 0; row < d.Height && px.N / stride > size_t(row); ++row)
        for (int x = 0; x < d.Width; ++x) {
          Byte a = px.P[size_t(row) * stride + 4 * x + 3];
          uint32_t& p = d.Pixels[size_t(d.Height - 1 - row) * d.Width + x];
          p = (p & 0xFFFFFF) | uint32_t(a) << 24;
          any = any || a != 0;
        }
      d.HasAlpha = any;
      if (!any)
        for (auto& p : d.Pixels) p |= 0xFF000000u;
    }
    out.push_back(std::move(d));
  }
  if (out.empty()) Bad("no readable icon image");
  std::stable_sort(out.begin(), out.end(), [](const TImageData& a, const TImageData& c) {
    return a.Width * a.Height > c.Width * c.Height;
  });
  return out;
}

std::string WriteIco(const std::vector<TImageData>& Images) {
  std::string head, body;
  Put16(head, 0);
  Put16(head, 1);
  Put16(head, uint16_t(Images.size()));
  size_t off = 6 + 16 * Images.size();
  for (const TImageData& d : Images) {
    std::string img;
    size_t mstride = ((size_t(d.Width) + 31) / 32) * 4;
    Put32(img, 40);
    Put32(img, uint32_t(d.Width));
    Put32(img, uint32_t(d.Height * 2));
    Put16(img, 1);
    Put16(img, 32);
    Put32(img, 0);
    Put32(img, uint32_t(d.Width * 4 * d.Height + mstride * d.Height));
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    for (int y = d.Height - 1; y >= 0; --y)
      for (int x = 0; x < d.Width; ++x) {
        uint32_t p = d.Pixels[size_t(y) * d.Width + x];
        bool masked = !d.Mask.empty() && d.Mask[size_t(y) * d.Width + x];
        if (!d.HasAlpha) p = masked ? 0 : (p | 0xFF000000u);
        Put32(img, p);
      }
    for (int y = d.Height - 1; y >= 0; --y) {
      std::string row(mstride, '\0');
      for (int x = 0; x < d.Width; ++x) {
        bool masked = d.Mask.empty()
                          ? (d.HasAlpha && (d.Pixels[size_t(y) * d.Width + x] >> 24) == 0)
                          : d.Mask[size_t(y) * d.Width + x];
        if (masked) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
      }
      img += row;
    }
    head += char(d.Width >= 256 ? 0 : d.Width);
    head += char(d.Height >= 256 ? 0 : d.Height);
    head += '\0';
    head += '\0';
    Put16(head, 1);
    Put16(head, 32);
    Put32(head, uint32_t(img.size()));
    Put32(head, uint32_t(off + body.size()));
    body += img;
  }
  return head + body;
}

// ---------------------------------------------------------------------------------------------
// The libraries' fatal errors return through longjmp. The functions that call setjmp are plain
// functions over plain state: a longjmp would skip the destructor of any C++ object in their
// frames, and locals changed after setjmp may come back clobbered. The C++ wrappers own the
// buffers and free the libraries' state on every path.
namespace {
// libpng's state while writing, and what it writes to.
struct TPngOut {
  png_structp Png;
  png_infop Info;
  std::string* Out;
  bool OutOfMemory;
};

void PngWrite(png_structp Png, png_bytep Data, png_size_t Len) {
  auto* o = static_cast<TPngOut*>(png_get_io_ptr(Png));
  try {
    o->Out->append(reinterpret_cast<const char*>(Data), Len);
  } catch (const std::bad_alloc&) {
    // No C++ exception may cross libpng's frames: the failure goes out as libpng's own, once
    // the handler is left (a longjmp out of it would skip the end of the handling).
    o->OutOfMemory = true;
  }
  if (o->OutOfMemory) png_error(Png, "out of memory");
}
void PngFlush(png_structp) {}

// False when libpng gave up.
bool WritePngRows(TPngOut* O, png_uint_32 Width, png_uint_32 Height, png_bytepp Rows) {
  if (setjmp(png_jmpbuf(O->Png))) return false;
  png_set_write_fn(O->Png, O, PngWrite, PngFlush);
  png_set_IHDR(O->Png, O->Info, Width, Height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(O->Png, O->Info);
  png_write_image(O->Png, Rows);
  png_write_end(O->Png, O->Info);
  return true;
}
} // namespace

std::string WritePng(const TImageData& Img) {
  std::string out;
  std::vector<Byte> rgba(size_t(Img.Width) * Img.Height * 4);
  for (size_t i = 0; i < Img.Pixels.size(); ++i) {
    uint32_t p = Img.Pixels[i];
    rgba[4 * i] = Byte(p >> 16);
    rgba[4 * i + 1] = Byte(p >> 8);
    rgba[4 * i + 2] = Byte(p);
    rgba[4 * i + 3] = Img.HasAlpha ? Byte(p >> 24) : 0xFF;
  }
  std::vector<png_bytep> rows(size_t(Img.Height));
  for (int y = 0; y < Img.Height; ++y) rows[size_t(y)] = rgba.data() + size_t(y) * Img.Width * 4;
  TPngOut o{};
  o.Out = &out;
  o.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!o.Png) throw EOutOfMemory("PNG writer");
  o.Info = png_create_info_struct(o.Png);
  bool ok =
      o.Info && WritePngRows(&o, png_uint_32(Img.Width), png_uint_32(Img.Height), rows.data());
  png_destroy_write_struct(&o.Png, o.Info ? &o.Info : nullptr);
  if (o.OutOfMemory) throw std::bad_alloc();
  if (!ok) throw EInvalidGraphicOperation("Cannot write PNG data");
  return out;
}

// ---------------------------------------------------------------------------------------------
// JPEG through libjpeg (API 62). The library's fatal errors end in error_exit, which would end
// the process: ours jumps back to the call and the call throws EInvalidGraphic with the
// library's message; warnings are silent.
namespace {
struct TJpegError {
  jpeg_error_mgr Mgr; // first: the library's err pointer is this record's address
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};
void JpegErrorExit(j_common_ptr Info) {
  auto* e = reinterpret_cast<TJpegError*>(Info->err);
  Info->err->format_message(Info, e->Message);
  std::longjmp(e->Jump, 1);
}
void JpegSilent(j_common_ptr) {}

void InitJpegError(TJpegError* Err) {
  jpeg_std_error(&Err->Mgr);
  Err->Mgr.error_exit = JpegErrorExit;
  Err->Mgr.output_message = JpegSilent;
  Err->Message[0] = 0;
}

// Decoding in three steps, each false on a library error: the header, the start of the
// decompression (when the picture's size has been accepted), and the rows into pixels the
// caller allocated. The record starts zeroed (destroying it is then safe at any point).
struct TJpegDecoder {
  TJpegError Err;
  jpeg_decompress_struct Info;
};

bool JpegReadHeader(TJpegDecoder* D, const unsigned char* Data, unsigned long Size) {
  InitJpegError(&D->Err);
  D->Info.err = &D->Err.Mgr;
  if (setjmp(D->Err.Jump)) return false;
  jpeg_create_decompress(&D->Info);
  jpeg_mem_src(&D->Info, Data, Size);
  jpeg_read_header(&D->Info, TRUE);
  return true;
}

bool JpegStartDecompress(TJpegDecoder* D) {
  if (setjmp(D->Err.Jump)) return false;
  D->Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&D->Info);
  return true;
}

// Pixels holds output_width x output_height; Row one row of RGB samples.
bool JpegReadRows(TJpegDecoder* D, uint32_t* Pixels, JSAMPLE* Row) {
  if (setjmp(D->Err.Jump)) return false;
  jpeg_decompress_struct* c = &D->Info;
  while (c->output_scanline < c->output_height) {
    uint32_t* out = Pixels + size_t(c->output_scanline) * c->output_width;
    jpeg_read_scanlines(c, &Row, 1);
    for (JDIMENSION x = 0; x < c->output_width; ++x)
      out[x] =
          0xFF000000u | uint32_t(Row[3 * x]) << 16 | uint32_t(Row[3 * x + 1]) << 8 | Row[3 * x + 2];
  }
  jpeg_finish_decompress(c);
  return true;
}

// Whether the data after the header can hold the picture the header claims. Every block of a
// Huffman-coded scan takes at least one bit (the code of its DC difference), so the data holds
// at most eight blocks a byte of its largest component; a picture claiming more would be made
// up by the decoder, which fills what is missing with grey, at the cost of memory for all of
// it. Arithmetic coding can spend far less than a bit on a block (a plain 8192 x 8192 picture
// takes some hundred bytes), so it is held to that bound only when its data breaks off before
// the end-of-image marker.
bool JpegDataHoldsPicture(const jpeg_decompress_struct& Info) {
  uint64_t blocks = 0;
  for (int i = 0; i < Info.num_components; ++i) {
    const jpeg_component_info& c = Info.comp_info[i];
    blocks = std::max(blocks, uint64_t(c.width_in_blocks) * c.height_in_blocks);
  }
  const Byte* rest = Info.src->next_input_byte;
  size_t n = Info.src->bytes_in_buffer;
  if (blocks <= uint64_t(n) * 8) return true;
  if (!Info.arith_code) return false;
  // Inside coded data a 0xFF byte is followed by 0 or a restart number: 0xFF 0xD9 is the end.
  for (size_t i = 0; i + 1 < n; ++i)
    if (rest[i] == 0xFF && rest[i + 1] == 0xD9) return true;
  return false;
}

// Encoding in two steps, each false on a library error; the output buffer is the library's
// (malloc'd), the caller frees it.
struct TJpegEncoder {
  TJpegError Err;
  jpeg_compress_struct Info;
  unsigned char* Buf;
  unsigned long Size;
};

bool JpegStartCompress(TJpegEncoder* E, int Width, int Height, int Quality) {
  InitJpegError(&E->Err);
  E->Info.err = &E->Err.Mgr;
  if (setjmp(E->Err.Jump)) return false;
  jpeg_create_compress(&E->Info);
  jpeg_mem_dest(&E->Info, &E->Buf, &E->Size);
  E->Info.image_width = JDIMENSION(Width);
  E->Info.image_height = JDIMENSION(Height);
  E->Info.input_components = 3;
  E->Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&E->Info);
  jpeg_set_quality(&E->Info, Quality, TRUE);
  jpeg_start_compress(&E->Info, TRUE);
  return true;
}

// Pixels holds image_width x image_height; Row room for one row of RGB samples.
bool JpegWriteRows(TJpegEncoder* E, const uint32_t* Pixels, JSAMPLE* Row) {
  if (setjmp(E->Err.Jump)) return false;
  jpeg_compress_struct* c = &E->Info;
  while (c->next_scanline < c->image_height) {
    const uint32_t* in = Pixels + size_t(c->next_scanline) * c->image_width;
    for (JDIMENSION x = 0; x < c->image_width; ++x) {
      Row[3 * x] = JSAMPLE(in[x] >> 16);
      Row[3 * x + 1] = JSAMPLE(in[x] >> 8);
      Row[3 * x + 2] = JSAMPLE(in[x]);
    }
    jpeg_write_scanlines(c, &Row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}
} // namespace

TImageData ReadJpeg(const std::string& Data) {
  if (Data.size() < 4 || Data.size() > 0x7FFFFFFF) Bad("JPEG size");
  TJpegDecoder d{};
  struct TRelease {
    TJpegDecoder& D;
    ~TRelease() { jpeg_destroy_decompress(&D.Info); }
  } release{d};
  auto fail = [&d] { throw EInvalidGraphic(AnsiString("JPEG error: ") + d.Err.Message); };
  if (!JpegReadHeader(&d, reinterpret_cast<const unsigned char*>(Data.data()),
                      static_cast<unsigned long>(Data.size())))
    fail();
  const jpeg_decompress_struct& info = d.Info;
  if (info.image_width == 0 || info.image_height == 0 ||
      int64_t(info.image_width) * info.image_height > MaxImagePixels)
    throw EInvalidGraphic("JPEG error: image dimensions");
  if (!JpegDataHoldsPicture(info))
    throw EInvalidGraphic("JPEG error: too little data for the image size");
  if (!JpegStartDecompress(&d)) fail();
  TImageData img;
  img.Width = int(info.output_width);
  img.Height = int(info.output_height);
  img.BitsPerPixel = 24;
  img.Pixels.resize(size_t(img.Width) * img.Height);
  std::vector<JSAMPLE> row(size_t(info.output_width) * info.output_components);
  if (!JpegReadRows(&d, img.Pixels.data(), row.data())) fail();
  return img;
}

std::string WriteJpeg(const TImageData& Img, int Quality) {
  if (Img.Width <= 0 || Img.Height <= 0)
    throw EInvalidGraphicOperation("Cannot write an empty JPEG image");
  std::vector<JSAMPLE> row(size_t(Img.Width) * 3);
  TJpegEncoder e{};
  struct TRelease {
    TJpegEncoder& E;
    ~TRelease() {
      jpeg_destroy_compress(&E.Info);
      free(E.Buf);
    }
  } release{e};
  if (!JpegStartCompress(&e, Img.Width, Img.Height, std::clamp(Quality, 1, 100)) ||
      !JpegWriteRows(&e, Img.Pixels.data(), row.data()))
    throw EInvalidGraphicOperation(AnsiString("JPEG error: ") + e.Err.Message);
  return std::string(reinterpret_cast<const char*>(e.Buf), e.Size);
}
