#pragma once
// TJPEGImage: a JPEG picture. The compressed bytes are kept as loaded and saved unchanged until
// the image is changed; the pixels are decoded on first need.

#include "platform/gdi/Graphics.h"

class TJPEGImage : public TGraphic {
  DECLARE_CLASS(TJPEGImage, TGraphic)
public:
  TJPEGImage();
  ~TJPEGImage() override;
  void Assign(TPersistent* Source) override; // a TJPEGImage or a TBitmap (compressed on save)
  bool Empty() const override { return FData.empty() && !FBitmap; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer) override {}
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer) override {}
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value) { FQuality = Value; }
  void JPEGNeeded(); // compresses the bitmap when there are no bytes
  void DIBNeeded();  // decodes the bytes when there is no bitmap
  // The decoded pixels (decoded on demand); owned by the image.
  TBitmap* Bitmap();

private:
  std::string FData;
  TBitmap* FBitmap = nullptr;
  Integer FWidth = 0, FHeight = 0;
  Integer FQuality = 90;
};
