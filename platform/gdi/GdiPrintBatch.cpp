// Drawing gathered on surfaces without pixels (printer pages). A printed report paints thousands
// of small solid rectangles and short texts a page; made one by one, each is a fill or a text
// object in the document, and the document writer's cost (and the document's size) grows with
// their count. The DC holds them back instead, in batches of one colour (fills), of one pattern
// tile at one phase (pattern fills) or of one font, scale and colour (texts), and draws each
// batch at once: the rectangles of a fill batch merged where they line up, those of a pattern
// batch as one path filled with one pattern, the glyph runs of a text batch in one run (on a
// surface with pixels, one run a band of rows: ShowGlyphsInBands).
//
// What is painted stays what the calls painted: a new rectangle or run joins the latest batch of
// its kind only when nothing drawn after that batch began, in another colour or font, overlaps
// it (batches are drawn in the order they began); otherwise it begins a new batch. Overlaps are
// found through a grid of buckets over the page. Fills come already cut to the clip; texts that
// lie inside it draw without one, and those a one-rectangle clip cuts (a row at the page's edge)
// are held with that rectangle, in batches of their own drawn under it. Every other drawing
// takes the context through ContextOf, which draws the batches first.

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "platform/gdi/Gdi_internal.h"

namespace detail {

namespace {
// A bucket in device pixels: about a row high and a column wide of a report at 600 dpi.
constexpr int BucketWidth = 256, BucketHeight = 64;
// The grid covers this many buckets across and down at most (8192 pixels each way); boxes
// beyond fall into the edge buckets.
constexpr int BucketsAcross = 32, BucketsDown = 128;
// Past these counts what is held is drawn, so that finding a batch and its overlaps stays cheap
// however a page is drawn.
constexpr size_t MaxBatches = 512, MaxItems = 65536;
} // namespace

struct TPrintBatch {
  struct TBatch {
    bool Text = false;
    uint32_t Color = 0;                  // 0xRRGGBB
    cairo_scaled_font_t* Font = nullptr; // texts: a held reference
    cairo_surface_t* Tile = nullptr;     // pattern fills: a held reference
    TPoint Phase;                        // pattern fills: the origin within the tile
    TRect Clip;                          // texts: the rectangle they are cut to, or empty
    double Sx = 1, Sy = 1;               // texts: the mapping's scale
    std::vector<TRect> Rects;            // fills: surface pixels
    std::vector<cairo_glyph_t> Glyphs;   // texts: positions in the scaled frame
    // Texts on a surface with pixels: where each text's glyphs begin and the rows of pixels its
    // ink box spans.
    struct TRun {
      size_t First;
      int Top, Bottom;
    };
    std::vector<TRun> Runs;
    size_t Older = 0; // the batch begun before it in its chain (index + 1)
  };
  // An item kept in a bucket: the buckets' items lie in one array, each bucket a chain through
  // it from its latest item to its first (index + 1, 0 ending it), so that keeping an item in
  // a bucket is two stores and a page's buckets are emptied by clearing their heads.
  struct TItem {
    TRect Box;      // surface pixels
    uint32_t Batch; // index into Batches
    uint32_t Next;  // the bucket's item kept before it (index + 1)
  };
  // Batches[0, Used) are held, in the order they began, which is the order they are drawn; those
  // past Used keep their storage for the next page.
  std::vector<TBatch> Batches;
  size_t Used = 0;
  // Each bucket's latest item (index + 1 into Pool, 0 when it holds none); Pool[0, Kept) are
  // the items kept, the rest storage for later ones. Items counts the items in the buckets and
  // those waiting to be kept, as each bucket they meet holds one.
  std::vector<uint32_t> Heads;
  std::vector<TItem> Pool;
  size_t Kept = 0, Items = 0;
  // The rows of buckets items were kept in since the buckets were last emptied: a screen paint
  // meets a few of the grid's rows, which are all that is cleared.
  int HeadsTop = BucketsDown, HeadsBottom = -1;
  // Items of a batch older than the one drawn last, kept in the buckets only once a search
  // could meet them: only a search for a batch older than theirs looks for them (a table's
  // texts join their batch under the edges' batch, and only a text's search comes after them),
  // the newest of their batches being Waiting's latest (index + 1).
  std::vector<TItem> Waiting;
  size_t WaitingLatest = 0;
  // The batches by a hash of their kind, each chain from the latest batch to the first (index
  // + 1, 0 ending it): the latest batch of a kind is found without going over the batches of
  // every other kind (a card page holds a batch for each caption cut by its own clip).
  static constexpr size_t ChainCount = 256;
  size_t Latest[ChainCount] = {};
  // Every item is looked for, those of the first batch too: on a surface with pixels the fills
  // are not held, and one that meets a held text must come after it.
  bool TrackAll = false;
  // Kept storage for drawing a text batch in bands of rows.
  std::vector<uint32_t> Order;
  std::vector<cairo_glyph_t> BandGlyphs;

  ~TPrintBatch() { Clear(); }
  bool Empty() const { return Used == 0; }
  void Clear() {
    for (size_t i = 0; i < Used; ++i) {
      TBatch& b = Batches[i];
      if (b.Font) cairo_scaled_font_destroy(b.Font);
      if (b.Tile) cairo_surface_destroy(b.Tile);
      b.Font = nullptr;
      b.Tile = nullptr;
      b.Rects.clear();
      b.Glyphs.clear();
      b.Runs.clear();
    }
    Used = 0;
    std::fill(std::begin(Latest), std::end(Latest), 0);
    if (HeadsTop <= HeadsBottom)
      std::fill(Heads.begin() + std::ptrdiff_t(HeadsTop) * BucketsAcross,
                Heads.begin() + std::ptrdiff_t(HeadsBottom + 1) * BucketsAcross, 0);
    HeadsTop = BucketsDown;
    HeadsBottom = -1;
    Kept = Items = 0;
    Waiting.clear();
    WaitingLatest = 0;
  }
  // The bucket sizes are powers of two: a coordinate's bucket is a shift of it, negative ones
  // falling into the first.
  static_assert((BucketWidth & (BucketWidth - 1)) == 0 && (BucketHeight & (BucketHeight - 1)) == 0);
  static constexpr int WidthShift = std::countr_zero(unsigned(BucketWidth));
  static constexpr int HeightShift = std::countr_zero(unsigned(BucketHeight));
  static int Across(int X) { return X < 0 ? 0 : std::min(X >> WidthShift, BucketsAcross - 1); }
  static int Down(int Y) { return Y < 0 ? 0 : std::min(Y >> HeightShift, BucketsDown - 1); }
  // Whether an item kept in the buckets Box meets, and for which Take(item) holds, meets Box.
  template <class F> bool Finds(const TRect& Box, F Take) const {
    if (Heads.empty()) return false;
    const int x0 = Across(Box.Left), x1 = Across(Box.Right - 1);
    const int y0 = Down(Box.Top), y1 = Down(Box.Bottom - 1);
    const uint32_t* row = Heads.data() + size_t(y0) * BucketsAcross;
    for (int y = y0; y <= y1; ++y, row += BucketsAcross)
      for (int x = x0; x <= x1; ++x)
        for (uint32_t i = row[x]; i != 0;) {
          const TItem& item = Pool[i - 1];
          if (Take(item) && item.Box.Left < Box.Right && Box.Left < item.Box.Right &&
              item.Box.Top < Box.Bottom && Box.Top < item.Box.Bottom)
            return true;
          i = item.Next;
        }
    return false;
  }
  // Whether an item of a batch begun after Target meets Box.
  bool Blocked(const TRect& Box, size_t Target) {
    if (WaitingLatest > Target + 1) KeepWaiting();
    return Finds(Box, [&](const TItem& Item) { return Item.Batch > Target; });
  }
  // Whether any held item meets Box.
  bool Meets(const TRect& Box) {
    if (WaitingLatest > 0) KeepWaiting();
    return Finds(Box, [](const TItem&) { return true; });
  }
  [[gnu::noinline]] void KeepWaiting() {
    for (const TItem& item : Waiting) Put(item.Box, item.Batch);
    Waiting.clear();
    WaitingLatest = 0;
  }
  static size_t ChainOf(bool Text, uint32_t Color, cairo_scaled_font_t* Font, cairo_surface_t* Tile,
                        TPoint Phase, const TRect& Clip) {
    size_t h = size_t(Text) * 0x9E3779B1u ^ Color;
    for (size_t v :
         {size_t(reinterpret_cast<uintptr_t>(Font)) >> 4,
          size_t(reinterpret_cast<uintptr_t>(Tile)) >> 4, size_t(Phase.X), size_t(Phase.Y),
          size_t(Clip.Left), size_t(Clip.Top), size_t(Clip.Right), size_t(Clip.Bottom)})
      h = (h ^ v) * 0x100000001B3u;
    return (h ^ (h >> 29)) % ChainCount;
  }
  // The batch the item of that kind joins: the latest one of the kind, unless an item of a batch
  // begun after it meets Box; a new one then. Most items join the batch drawn last, as the
  // borders of one cell after another do: that test is made where the call is, the kind's
  // arguments mostly being constants there.
  TBatch& BatchFor(const TRect& Box, bool Text, uint32_t Color, cairo_scaled_font_t* Font,
                   double Sx, double Sy, cairo_surface_t* Tile = nullptr, TPoint Phase = {},
                   const TRect& Clip = TRect()) {
    if (Used > 0) {
      const TBatch& last = Batches[Used - 1];
      if (last.Text == Text && last.Color == Color && last.Font == Font && last.Tile == Tile &&
          last.Sx == Sx && last.Sy == Sy && last.Phase == Phase && last.Clip == Clip)
        return Join(Box, Used - 1);
    }
    return SearchBatch(Box, Text, Color, Font, Sx, Sy, Tile, Phase, Clip);
  }
  // BatchFor past the batch drawn last.
  [[gnu::noinline]] TBatch& SearchBatch(const TRect& Box, bool Text, uint32_t Color,
                                        cairo_scaled_font_t* Font, double Sx, double Sy,
                                        cairo_surface_t* Tile, TPoint Phase, const TRect& Clip) {
    size_t target = Used;
    const size_t chain = ChainOf(Text, Color, Font, Tile, Phase, Clip);
    for (size_t i = Latest[chain]; i > 0;) {
      const TBatch& b = Batches[i - 1];
      if (b.Text == Text && b.Color == Color && b.Font == Font && b.Sx == Sx && b.Sy == Sy &&
          b.Tile == Tile && b.Phase == Phase && b.Clip == Clip) {
        target = i - 1;
        break;
      }
      i = b.Older;
    }
    if (target + 1 < Used && !Box.IsEmpty() && Blocked(Box, target)) target = Used;
    if (target == Used) {
      if (Used == Batches.size()) Batches.emplace_back();
      TBatch& b = Batches[Used++];
      b.Text = Text;
      b.Color = Color;
      b.Font = Font ? cairo_scaled_font_reference(Font) : nullptr;
      b.Sx = Sx;
      b.Sy = Sy;
      b.Tile = Tile ? cairo_surface_reference(Tile) : nullptr;
      b.Phase = Phase;
      b.Clip = Clip;
      b.Older = Latest[chain];
      Latest[chain] = Used;
    }
    return Join(Box, target);
  }
  // Box joins batch Target: kept in the buckets it meets.
  TBatch& Join(const TRect& Box, size_t Target) {
    // Items of the first batch are looked for only by fills not held: no held batch comes
    // before them.
    if ((Target > 0 || TrackAll) && !Box.IsEmpty()) {
      if (Target + 1 < Used) Wait(Box, Target);
      else Keep(Box, Target);
    }
    return Batches[Target];
  }
  // Box kept in each bucket it meets as an item of batch Target (a fill's edge meets two or
  // three): the pool's growth out of the way.
  [[gnu::noinline]] void Keep(const TRect& Box, size_t Target) { Items += Put(Box, Target); }
  // Box counted as the items it would make in the buckets, and left waiting.
  [[gnu::noinline]] void Wait(const TRect& Box, size_t Target) {
    Items += size_t(Across(Box.Right - 1) - Across(Box.Left) + 1) *
             size_t(Down(Box.Bottom - 1) - Down(Box.Top) + 1);
    Waiting.push_back({Box, uint32_t(Target), 0});
    WaitingLatest = std::max(WaitingLatest, Target + 1);
  }
  // Box in the buckets; the items it made there.
  [[gnu::always_inline]] size_t Put(const TRect& Box, size_t Target) {
    const int x0 = Across(Box.Left), x1 = Across(Box.Right - 1);
    const int y0 = Down(Box.Top), y1 = Down(Box.Bottom - 1);
    const size_t count = size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1);
    if (Kept + count > Pool.size()) [[unlikely]]
      Grow(count);
    TItem* item = Pool.data() + Kept;
    HeadsTop = std::min(HeadsTop, y0);
    HeadsBottom = std::max(HeadsBottom, y1);
    uint32_t* row = Heads.data() + size_t(y0) * BucketsAcross;
    for (int y = y0; y <= y1; ++y, row += BucketsAcross)
      for (int x = x0; x <= x1; ++x, ++item) {
        *item = TItem{Box, uint32_t(Target), row[x]};
        row[x] = uint32_t(item - Pool.data()) + 1;
      }
    Kept += count;
    return count;
  }
  // Whether Count fills of colour Rgb all join the batch drawn last, as a cell's edges do one
  // cell after another: it is of their kind, and neither the batches' nor the items' count can
  // reach the limit past which what is held is drawn (an item meets at most every bucket).
  bool FillsJoinLast(uint32_t Rgb, int Count) const {
    if (Used == 0 || Used >= MaxBatches ||
        Items + size_t(Count) * BucketsAcross * BucketsDown >= MaxItems)
      return false;
    const TBatch& last = Batches[Used - 1];
    return !last.Text && last.Color == Rgb && !last.Font && !last.Tile && last.Sx == 1 &&
           last.Sy == 1 && last.Phase == TPoint() && last.Clip == TRect();
  }
  // Rects cut to Clip joining the batch drawn last, once FillsJoinLast said they do: what
  // BatchFor and Join do for each, without the tests that hold for all of them.
  void HoldInLast(const TRect& Clip, const TRect* Rects, int Count) {
    TBatch& last = Batches[Used - 1];
    const bool keep = Used > 1 || TrackAll;
    for (int k = 0; k < Count; ++k) {
      const TRect& r = Rects[k];
      const TRect i(std::max(r.Left, Clip.Left), std::max(r.Top, Clip.Top),
                    std::min(r.Right, Clip.Right), std::min(r.Bottom, Clip.Bottom));
      if (i.IsEmpty()) continue;
      if (keep) Items += Put(i, Used - 1);
      last.Rects.push_back(i);
    }
  }
  [[gnu::noinline, gnu::cold]] void Grow(size_t Count) {
    if (Heads.empty()) Heads.resize(size_t(BucketsAcross) * BucketsDown);
    Pool.resize(std::max(Pool.size() * 2, std::max<size_t>(Kept + Count, 1024)));
  }
};

namespace {
// A batch its DC no longer needs, kept with its storage (the buckets, the pool, the batches'
// vectors) for the next DC of this thread: a window paint makes a DC and holds its texts in a
// batch, and a key typed paints several times.
thread_local std::unique_ptr<TPrintBatch> SpareBatch;
} // namespace

void TPrintBatchDeleter::operator()(TPrintBatch* Batch) const {
  Batch->Clear();
  if (!SpareBatch) SpareBatch.reset(Batch);
  else delete Batch;
}

namespace {

// The rectangles of one colour, merged where one continues another: pieces of a horizontal
// line along their row, then pieces of a vertical line down their column. The union stays the
// same; a line of a table becomes one rectangle. Lines are joined only along their length: two
// thin lines side by side stay two, as viewers snap each to their pixels. Wide ones join along
// rows only, the others along columns only: each part is sorted by four coordinates (top,
// bottom, left, right for the wide ones, left, right, top, bottom for the others) and then
// merged, the wide ones coming first.
void MergeRects(std::vector<TRect>& Rects) {
  auto joinRow = [](TRect& Kept, int L, int T, int R, int B) {
    if (Kept.Top == T && Kept.Bottom == B && L <= Kept.Right) {
      Kept.Right = std::max(Kept.Right, R);
      return true;
    }
    return false;
  };
  auto joinColumn = [](TRect& Kept, int L, int T, int R, int B) {
    if (Kept.Left == L && Kept.Right == R && T <= Kept.Bottom) {
      Kept.Bottom = std::max(Kept.Bottom, B);
      return true;
    }
    return false;
  };
  // A page's coordinates fit 16 bits each: the four of a rectangle packed into one key in the
  // order it is sorted by, the two parts gathered in one pass and merged as they are unpacked.
  const bool packs = std::all_of(Rects.begin(), Rects.end(), [](const TRect& R) {
    return R.Left >= 0 && R.Top >= 0 && R.Right <= 0xFFFF && R.Bottom <= 0xFFFF;
  });
  if (packs) {
    auto pack = [](int A, int B, int C, int D) {
      return uint64_t(A) << 48 | uint64_t(B) << 32 | uint64_t(C) << 16 | uint64_t(D);
    };
    std::vector<uint64_t> wide, tall;
    wide.reserve(Rects.size());
    for (const TRect& r : Rects) {
      if (r.Width() >= r.Height()) wide.push_back(pack(r.Top, r.Bottom, r.Left, r.Right));
      else tall.push_back(pack(r.Left, r.Right, r.Top, r.Bottom));
    }
    std::sort(wide.begin(), wide.end());
    std::sort(tall.begin(), tall.end());
    Rects.clear();
    auto field = [](uint64_t K, int Shift) { return int((K >> Shift) & 0xFFFF); };
    for (uint64_t k : wide) {
      const int t = field(k, 48), b = field(k, 32), l = field(k, 16), r = field(k, 0);
      if (Rects.empty() || !joinRow(Rects.back(), l, t, r, b)) Rects.push_back(TRect(l, t, r, b));
    }
    const size_t rows = Rects.size();
    for (uint64_t k : tall) {
      const int l = field(k, 48), r = field(k, 32), t = field(k, 16), b = field(k, 0);
      if (Rects.size() == rows || !joinColumn(Rects.back(), l, t, r, b))
        Rects.push_back(TRect(l, t, r, b));
    }
    return;
  }
  const auto tall = std::partition(Rects.begin(), Rects.end(),
                                   [](const TRect& R) { return R.Width() >= R.Height(); });
  auto sort = [&](auto First, auto Last, int TRect::*A, int TRect::*B, int TRect::*C,
                  int TRect::*D) {
    std::sort(First, Last, [&](const TRect& x, const TRect& y) {
      return std::tie(x.*A, x.*B, x.*C, x.*D) < std::tie(y.*A, y.*B, y.*C, y.*D);
    });
  };
  // Merged in place from First to Last, the kept ones written from Out on; the new end.
  auto merge = [](auto First, auto Last, auto Out, auto Join) {
    auto kept = Out;
    for (auto r = First; r != Last; ++r)
      if (kept == Out || !Join(*(kept - 1), r->Left, r->Top, r->Right, r->Bottom)) *kept++ = *r;
    return kept;
  };
  sort(Rects.begin(), tall, &TRect::Top, &TRect::Bottom, &TRect::Left, &TRect::Right);
  sort(tall, Rects.end(), &TRect::Left, &TRect::Right, &TRect::Top, &TRect::Bottom);
  auto end = merge(Rects.begin(), tall, Rects.begin(), joinRow);
  end = merge(tall, Rects.end(), end, joinColumn);
  Rects.erase(end, Rects.end());
}

void SetColor(cairo_t* Cr, uint32_t Rgb) {
  cairo_set_source_rgb(Cr, ((Rgb >> 16) & 255) / 255.0, ((Rgb >> 8) & 255) / 255.0,
                       (Rgb & 255) / 255.0);
}

// The DC's context without a clip (batches need none); the next ContextOf puts the clip back.
cairo_t* UnclippedContext(TDC& DC) {
  cairo_t* cr = NewContextOf(DC);
  if (DC.CrClipVersion != ~uint64_t(0)) {
    cairo_reset_clip(cr);
    DC.CrClipVersion = ~uint64_t(0);
  }
  return cr;
}

TPrintBatch& BatchOf(TDC& DC) {
  if (!DC.Batch) {
    DC.Batch.reset(SpareBatch ? SpareBatch.release() : new TPrintBatch);
    DC.Batch->TrackAll = HasPixels(DC);
  } else if (DC.Batch->Used >= MaxBatches || DC.Batch->Items >= MaxItems) FlushBatch(DC);
  return *DC.Batch;
}

} // namespace

void BatchFill(TDC& DC, const TRect& R, uint32_t Rgb) {
  if (R.IsEmpty()) return;
  BatchOf(DC).BatchFor(R, false, Rgb & 0xFFFFFF, nullptr, 1, 1).Rects.push_back(R);
}

void HoldSolidFills(TDC& DC, const TRect* Rects, int Count, uint32_t Rgb) {
  UpdateClip(DC);
  if (DC.Batch && DC.ClipRects.size() == 1 && DC.Batch->FillsJoinLast(Rgb & 0xFFFFFF, Count)) {
    DC.Batch->HoldInLast(DC.ClipRects[0], Rects, Count);
    return;
  }
  for (int k = 0; k < Count; ++k) {
    const TRect& r = Rects[k];
    if (r.IsEmpty()) continue;
    for (const TRect& c : DC.ClipRects) {
      if (c.Top >= r.Bottom) break; // bands are sorted by top
      const TRect i(std::max(r.Left, c.Left), std::max(r.Top, c.Top), std::min(r.Right, c.Right),
                    std::min(r.Bottom, c.Bottom));
      if (!i.IsEmpty())
        BatchOf(DC).BatchFor(i, false, Rgb & 0xFFFFFF, nullptr, 1, 1).Rects.push_back(i);
    }
  }
}

void BatchTileFill(TDC& DC, const TRect& R, cairo_surface_t* Tile, TPoint Phase) {
  if (R.IsEmpty()) return;
  BatchOf(DC).BatchFor(R, false, 0, nullptr, 1, 1, Tile, Phase).Rects.push_back(R);
}

bool BatchGlyphs(TDC& DC, TRealFont& Font, TPoint Origin, double Sx, double Sy,
                 const cairo_glyph_t* Glyphs, int Count, const cairo_text_extents_t& Ink,
                 COLORREF Color) {
  if (!Font.Scaled || Sx == 0 || Sy == 0) return false;
  const cairo_text_extents_t& e = Ink;
  TRect box, clip;
  if (e.width > 0 && e.height > 0) {
    // The ink in surface pixels, rounded out by a pixel. A run at the font's own advances ends
    // a hair off the whole pixel its rounded advances end at: a 64th of a pixel is let pass, so
    // that a run which fitted its cell before its line still does.
    const double x0 = Origin.X + Sx * e.x_bearing, x1 = Origin.X + Sx * (e.x_bearing + e.width);
    const double y0 = Origin.Y + Sy * e.y_bearing, y1 = Origin.Y + Sy * (e.y_bearing + e.height);
    constexpr double hair = 1.0 / 64;
    box = TRect(
        int(std::floor(std::min(x0, x1) + hair)) - 1, int(std::floor(std::min(y0, y1) + hair)) - 1,
        int(std::ceil(std::max(x0, x1) - hair)) + 1, int(std::ceil(std::max(y0, y1) - hair)) + 1);
    UpdateClip(DC);
    const bool inside = std::any_of(DC.ClipRects.begin(), DC.ClipRects.end(), [&](const TRect& c) {
      return c.Left <= box.Left && c.Top <= box.Top && box.Right <= c.Right &&
             box.Bottom <= c.Bottom;
    });
    if (!inside) {
      // Cut by the clip: held with it when it is one rectangle, and then only what shows of it
      // meets what is drawn later.
      if (DC.ClipRects.size() != 1) return false;
      clip = DC.ClipRects[0];
      if (!IntersectRect(&box, &box, &clip)) return true; // nothing of it shows
    }
  }
  const uint32_t rgb = ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
  TPrintBatch::TBatch& batch =
      BatchOf(DC).BatchFor(box, true, rgb, Font.Scaled, Sx, Sy, nullptr, TPoint(), clip);
  // A text without ink draws nothing: its glyphs go with the text before it.
  if (DC.Batch->TrackAll && (!box.IsEmpty() || batch.Runs.empty()))
    batch.Runs.push_back({batch.Glyphs.size(), box.IsEmpty() ? Origin.Y : box.Top,
                          box.IsEmpty() ? Origin.Y : box.Bottom});
  const double ox = Origin.X / Sx, oy = Origin.Y / Sy;
  for (int i = 0; i < Count; ++i)
    batch.Glyphs.push_back({Glyphs[i].index, ox + Glyphs[i].x, oy + Glyphs[i].y});
  return true;
}

namespace {
// Rows of pixels this far apart belong to different bands: a glyph's pixels lie within a pixel
// of the ink box it was held with (its position rounded to a whole pixel, its image rounded out).
constexpr int BandGap = 4;

// The glyphs of a text batch on a surface with pixels. Cairo composites one run through a mask
// as large as the run's extent, cleared and blended pixel by pixel; a page's texts in one run
// make that mask the page. The texts are drawn in bands of the rows their ink spans instead, each
// band one run: no two bands share a pixel, so every pixel gets the same glyphs in one band as it
// got in the whole run, and the masks cover only the bands.
void ShowGlyphsInBands(cairo_t* Cr, TPrintBatch& Held, TPrintBatch::TBatch& B) {
  const auto& runs = B.Runs;
  std::vector<uint32_t>& order = Held.Order;
  order.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) order[i] = uint32_t(i);
  std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
    return runs[x].Top != runs[y].Top ? runs[x].Top < runs[y].Top : x < y;
  });
  std::vector<cairo_glyph_t>& glyphs = Held.BandGlyphs;
  auto end = [&](size_t Run) {
    return Run + 1 < runs.size() ? runs[Run + 1].First : B.Glyphs.size();
  };
  for (size_t first = 0; first < order.size();) {
    // A band: the runs whose rows come within the gap of the rows gathered so far.
    size_t last = first + 1;
    int bottom = runs[order[first]].Bottom;
    while (last < order.size() && runs[order[last]].Top < bottom + BandGap)
      bottom = std::max(bottom, runs[order[last++]].Bottom);
    if (first == 0 && last == order.size()) break; // one band: the whole run below
    // Its texts in the order they were drawn.
    std::sort(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(last));
    glyphs.clear();
    for (size_t i = first; i < last; ++i)
      glyphs.insert(glyphs.end(), B.Glyphs.begin() + std::ptrdiff_t(runs[order[i]].First),
                    B.Glyphs.begin() + std::ptrdiff_t(end(order[i])));
    cairo_show_glyphs(Cr, glyphs.data(), int(glyphs.size()));
    first = last;
    if (first == order.size()) return;
  }
  cairo_show_glyphs(Cr, B.Glyphs.data(), int(B.Glyphs.size()));
}
} // namespace

void FlushBatch(TDC& DC) {
  if (!DC.Batch || DC.Batch->Empty()) return;
  TPrintBatch& held = *DC.Batch;
  if (DC.Surface) {
    cairo_t* cr = UnclippedContext(DC);
    for (size_t i = 0; i < held.Used; ++i) {
      TPrintBatch::TBatch& b = held.Batches[i];
      if (b.Tile) {
        // One path, one fill of one pattern; rectangles that overlap fill their union.
        MergeRects(b.Rects);
        SetTileSource(cr, b.Tile, b.Phase);
        cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_new_path(cr);
        for (const TRect& r : b.Rects) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_fill(cr);
        cairo_set_fill_rule(cr, rule);
        continue;
      }
      SetColor(cr, b.Color);
      if (!b.Text) {
        // One fill a rectangle: the document then holds plain rectangles, which viewers and
        // printers snap to their pixels as they did the rectangles merged.
        MergeRects(b.Rects);
        for (const TRect& r : b.Rects) {
          cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
          cairo_fill(cr);
        }
        continue;
      }
      cairo_save(cr);
      if (!b.Clip.IsEmpty()) {
        cairo_rectangle(cr, b.Clip.Left, b.Clip.Top, b.Clip.Width(), b.Clip.Height());
        cairo_clip(cr);
      }
      cairo_scale(cr, b.Sx, b.Sy);
      cairo_set_scaled_font(cr, b.Font);
      if (b.Runs.size() > 1) ShowGlyphsInBands(cr, held, b);
      else cairo_show_glyphs(cr, b.Glyphs.data(), int(b.Glyphs.size()));
      cairo_restore(cr);
    }
  }
  held.Clear();
}

void FlushBatchUnder(TDC& DC, const TRect& R) {
  if (!DC.Batch || DC.Batch->Empty()) return;
  for (const TRect& c : DC.ClipRects) {
    if (c.Top >= R.Bottom) break; // bands are sorted by top
    TRect i;
    if (IntersectRect(&i, &R, &c) && DC.Batch->Meets(i)) {
      FlushBatch(DC);
      return;
    }
  }
}

void DropBatch(TDC& DC) {
  if (DC.Batch) DC.Batch->Clear();
}

} // namespace detail
