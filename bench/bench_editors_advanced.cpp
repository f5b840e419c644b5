// The image editor's cells: a grid column showing the same 1-megapixel JPEG value in N cells
// (BM_PictureCells: value to picture through the decode cache, placement, stretched paint into
// each cell) beside libjpeg decoding the same bytes once per cell, as a view that decoded on
// every calculation would (BM_LibjpegPerCell). Each iteration starts with an empty cache.
//
// The image combo box's cells: 10,000 cells of a column whose settings hold N items, each cell's
// value found among the items, laid out and painted (BM_ImageComboCells/N); finding the item
// must not grow with N. The BLOB editor's text cells: 10,000 cells of 1 MB memo values shown
// with their first 80 characters (BM_BlobTextCells) beside taking those characters out of the
// same values by hand (BM_BlobTextFloor).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "bench/BenchMain.h"
#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/ImgList.h"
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

constexpr int ComboCells = 10000;

void BM_ImageComboCells(benchmark::State& State) {
  const int items = int(State.range(0));
  TImageList images(16, 16);
  for (TColor c : {clRed, clGreen, clBlue, clYellow}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&b, nullptr);
  }
  TcxImageComboBoxProperties p(nullptr);
  p.SetImages(&images);
  p.Items()->BeginUpdate();
  for (int i = 0; i < items; ++i) {
    TcxImageComboBoxItem* item = p.Items()->Add();
    item->SetValue(Variant(i * 10));
    item->SetDescription("Durum " + std::to_string(i));
    item->SetImageIndex(i % 4);
  }
  p.Items()->EndUpdate();
  // The cells' values spread over the whole list, a tenth of them matching no item.
  std::vector<Variant> values;
  for (int c = 0; c < ComboCells; ++c)
    values.push_back(Variant(c % 10 == 9 ? -1 : ((c * 7919) % items) * 10));
  TBitmap surface;
  surface.SetSize(160, 20);
  TcxCanvas canvas(surface.Canvas());
  TcxEditStyle style(nullptr, false);
  auto vd = p.CreateViewData(&style, true);
  auto vi = p.GetViewInfoClass().Create();
  const TRect cell(0, 0, 160, 20);
  for (auto _ : State) {
    for (const Variant& v : values) {
      vd->Calculate(&canvas, cell, false, vi.get(), {}, 0, TPoint(-1, -1));
      vd->CalculateDisplayValue(&canvas, v, vi.get());
      std::unique_ptr<TcxRegion> clip = canvas.GetClipRegion();
      vi->Paint(&canvas);
      canvas.SetClipRegion(std::move(clip), roSet);
    }
  }
  State.SetItemsProcessed(State.iterations() * ComboCells);
}
BENCHMARK(BM_ImageComboCells)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

constexpr int BlobCells = 10000;

// Four 1 MB memo texts of lines with leading blanks; the cells take them in turn.
const std::vector<Variant>& MemoValues() {
  static const std::vector<Variant> values = [] {
    std::vector<Variant> v;
    for (int k = 0; k < 4; ++k) {
      AnsiString s;
      s.reserve(1 << 20);
      while (s.size() < (1u << 20)) s += "  satir " + std::to_string(k) + " okuma notu\r\n";
      v.push_back(Variant(std::move(s)));
    }
    return v;
  }();
  return values;
}

void BM_BlobTextCells(benchmark::State& State) {
  const std::vector<Variant>& values = MemoValues();
  TcxBlobEditProperties p(nullptr);
  p.SetBlobEditKind(bekMemo);
  p.SetBlobPaintStyle(bpsText);
  TBitmap surface;
  surface.SetSize(200, 20);
  TcxCanvas canvas(surface.Canvas());
  TcxEditStyle style(nullptr, false);
  auto vd = p.CreateViewData(&style, true);
  auto vi = p.GetViewInfoClass().Create();
  const TRect cell(0, 0, 200, 20);
  for (auto _ : State) {
    for (int c = 0; c < BlobCells; ++c) {
      vd->Calculate(&canvas, cell, false, vi.get(), {}, 0, TPoint(-1, -1));
      vd->CalculateDisplayValue(&canvas, values[size_t(c % 4)], vi.get());
      vi->Paint(&canvas);
    }
  }
  State.SetItemsProcessed(State.iterations() * BlobCells);
}
BENCHMARK(BM_BlobTextCells)->Unit(benchmark::kMillisecond);

// The floor: the value's text read out, its first 80 characters after the leading blanks taken
// and the control characters blanked, for the same cells.
void BM_BlobTextFloor(benchmark::State& State) {
  const std::vector<Variant>& values = MemoValues();
  for (auto _ : State) {
    for (int c = 0; c < BlobCells; ++c) {
      const AnsiString s = VarToStr(values[size_t(c % 4)]);
      size_t start = s.find_first_not_of(' ');
      AnsiString t = s.substr(start == AnsiString::npos ? s.size() : start, 80);
      for (char& ch : t)
        if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
      benchmark::DoNotOptimize(t.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * BlobCells);
}
BENCHMARK(BM_BlobTextFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunBenchmarksAfter({&RegisterFormsClasses, &RegisterFoundationClasses,
                             &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses},
                            argc, argv);
}
