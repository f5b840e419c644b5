// Pictures, glyphs and image lists in stored form descriptions: the "Data" of TPicture and
// TBitmap and the "Bitmap" of image lists, read and written through DefineProperties.

#include <cstring>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/Streams.h"

namespace {
// The most a stored picture may claim; a larger length is a damaged description.
constexpr Integer MaxStoredBytes = 256 * 1024 * 1024;

Integer ReadLength(TStream* Stream) {
  uint8_t b[4];
  Stream->ReadBuffer(b, 4);
  uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  if (n > uint32_t(MaxStoredBytes) || Int64(n) > Stream->Size() - Stream->Position())
    throw EInvalidGraphic("Stored picture data is damaged");
  return Integer(n);
}

void WriteLength(TStream* Stream, size_t N) {
  uint8_t b[4] = {uint8_t(N), uint8_t(N >> 8), uint8_t(N >> 16), uint8_t(N >> 24)};
  Stream->WriteBuffer(b, 4);
}

std::string ReadBlock(TStream* Stream) {
  Integer n = ReadLength(Stream);
  std::string s(size_t(n), '\0');
  if (n) Stream->ReadBuffer(s.data(), n);
  return s;
}

// A graphic's stream data as one string.
std::string SaveGraphic(TGraphic* G) {
  TMemoryStream m;
  G->SaveToStream(&m);
  return std::string(static_cast<const char*>(m.Memory()), size_t(m.Size()));
}

void WriteBlock(TStream* Stream, const std::string& Data) {
  WriteLength(Stream, Data.size());
  if (!Data.empty()) Stream->WriteBuffer(Data.data(), Integer(Data.size()));
}

// Bitmaps and JPEG pictures store a 32-bit length before their bytes; icons and metafiles store
// their bytes alone, to the end of the property.
bool StoresLength(TGraphic* G) { return dynamic_cast<TBitmap*>(G) || dynamic_cast<TJPEGImage*>(G); }

// Loads a graphic from stored bytes; no bytes (an empty graphic, as the class library writes
// one) leave it empty.
void LoadStored(TGraphic* G, const std::string& Data) {
  if (Data.empty()) return;
  TStringStream data(Data);
  G->LoadFromStream(&data);
}

// The graphic classes a description may name.
TGraphic* NewStoredGraphic(const std::string& ClassName) {
  if (ClassName == "TBitmap") return new TBitmap();
  if (ClassName == "TIcon") return new TIcon();
  if (ClassName == "TJPEGImage") return new TJPEGImage();
  if (ClassName == "TMetafile") return new TMetafile();
  throw EInvalidGraphic("Unknown picture class " + ClassName + " in a stored picture");
}
} // namespace

void TBitmap::DefineProperties(TFiler* Filer) {
  TGraphic::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream* S) {
        TBitmap b;
        LoadStored(&b, ReadBlock(S));
        Assign(&b);
      },
      [this](TStream* S) { WriteBlock(S, SaveGraphic(this)); }, !Empty());
}

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream* S) {
        uint8_t len = 0;
        S->ReadBuffer(&len, 1);
        std::string name(len, '\0');
        if (len) S->ReadBuffer(name.data(), len);
        std::unique_ptr<TGraphic> g(NewStoredGraphic(name));
        if (StoresLength(g.get())) {
          LoadStored(g.get(), ReadBlock(S));
        } else if (S->Position() < S->Size()) {
          g->LoadFromStream(S);
        }
        SetGraphic(g.get());
      },
      [this](TStream* S) {
        std::string name = FGraphic->ClassName();
        uint8_t len = uint8_t(name.size());
        S->WriteBuffer(&len, 1);
        S->WriteBuffer(name.data(), len);
        std::string data = SaveGraphic(FGraphic.get());
        if (StoresLength(FGraphic.get())) WriteBlock(S, data);
        else if (!data.empty()) S->WriteBuffer(data.data(), Integer(data.size()));
      },
      FGraphic && !FGraphic->Empty());
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Bitmap",
      [this](TStream* S) {
        Integer count = ReadLength(S);
        TBitmap colours, mask;
        TStringStream c(ReadBlock(S)), m(ReadBlock(S));
        colours.LoadFromStream(&c);
        mask.LoadFromStream(&m);
        if (count < 0 || colours.Width() != count * FWidth || colours.Height() != FHeight ||
            mask.Width() != colours.Width() || mask.Height() != colours.Height())
          throw EInvalidGraphic("Stored image list does not match its size");
        std::vector<TImage> images = Split(&colours, &mask, false, clNone);
        FImages = std::move(images);
        Change();
      },
      [this](TStream* S) {
        int n = Count();
        TBitmap colours, mask;
        colours.SetPixelFormat(pf24bit);
        mask.SetPixelFormat(pf24bit);
        colours.SetSize(n * FWidth, FHeight);
        mask.SetSize(n * FWidth, FHeight);
        for (int y = 0; y < FHeight; ++y) {
          auto* c = static_cast<uint32_t*>(colours.ScanLine(y));
          auto* m = static_cast<uint32_t*>(mask.ScanLine(y));
          for (int i = 0; i < n; ++i)
            for (int x = 0; x < FWidth; ++x) {
              size_t at = size_t(y) * size_t(FWidth) + size_t(x);
              const TImage& img = FImages[size_t(i)];
              c[i * FWidth + x] = img.Pixels[at] | 0xFF000000u;
              m[i * FWidth + x] = img.Mask[at] ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        WriteLength(S, size_t(n));
        WriteBlock(S, SaveGraphic(&colours));
        WriteBlock(S, SaveGraphic(&mask));
      },
      Count() > 0);
}
