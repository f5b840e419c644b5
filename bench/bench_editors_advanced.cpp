// The image editor's cells: a grid column showing the same 1-megapixel JPEG value in N cells
// (BM_PictureCells: value to picture through the decode cache, placement, stretched paint into
// each cell) beside libjpeg decoding the same bytes once per cell, as a view that decoded on
// every calculation would (BM_LibjpegPerCell). Each iteration starts with an empty cache.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "grid/editors-advanced/cxImage.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/Jpeg.h"

namespace {

// A 1000 x 1000 picture with detail (bands, a ramp and a checker), compressed at quality 85.
const std::string& Photo() {
  static const std::string bytes = [] {
    TImageData d;
    d.Width = d.Height = 1000;
    d.Pixels.resize(size_t(1000) * 1000);
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) {
        const uint32_t r = uint32_t((x * 255) / 999), g = uint32_t(((x ^ y) & 63) * 4),
                       b = ((x / 25 + y / 25) % 2) ? 200u : uint32_t((y * 255) / 999);
        d.Pixels[size_t(y) * 1000 + size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    return WriteJpeg(d, 85);
  }();
  return bytes;
}

constexpr int CellWidth = 120, CellHeight = 90;

void BM_PictureCells(benchmark::State& State) {
  const Variant value(Photo());
  TBitmap surface;
  surface.SetSize(CellWidth, CellHeight);
  TcxCanvas canvas(surface.Canvas());
  TcxImageDrawParams params;
  params.Stretch = true;
  params.Center = true;
  const TRect cell(0, 0, CellWidth, CellHeight);
  for (auto _ : State) {
    ClearPictureCache();
    for (int i = 0; i < State.range(0); ++i) {
      std::shared_ptr<TGraphic> g =
          CachedGraphicOfValue(TJPEGImage::StaticClass(), value, gtDefault);
      TRect target = CalculatePictureRect(cell, g->Width(), g->Height(), params);
      benchmark::DoNotOptimize(target);
      DrawImageContent(&canvas, cell, g.get(), params);
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PictureCells)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LibjpegPerCell(benchmark::State& State) {
  const std::string& bytes = Photo();
  std::vector<JSAMPLE> pixels;
  for (auto _ : State) {
    for (int i = 0; i < State.range(0); ++i) {
      jpeg_decompress_struct info;
      jpeg_error_mgr err;
      info.err = jpeg_std_error(&err);
      jpeg_create_decompress(&info);
      jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                   static_cast<unsigned long>(bytes.size()));
      jpeg_read_header(&info, TRUE);
      info.out_color_space = JCS_RGB;
      jpeg_start_decompress(&info);
      const size_t stride = size_t(info.output_width) * size_t(info.output_components);
      pixels.resize(stride * info.output_height);
      while (info.output_scanline < info.output_height) {
        JSAMPLE* row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
      }
      jpeg_finish_decompress(&info);
      jpeg_destroy_decompress(&info);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LibjpegPerCell)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
