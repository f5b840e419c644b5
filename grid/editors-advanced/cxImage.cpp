// The picture editor's value layer, decode cache, placement and painting, menu and clipboard.
//
// Sections: graphic classes; values; the decode cache; placement and painting; menu images,
// menu and clipboard.

#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxEditPublished.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Decodes picture values held as byte strings into graphics, then measures, places and paints them
// and runs the image menu and clipboard commands. LoadPictureFromValue and CachedGraphicOfValue
// both decode through GraphicFromBytes, the first into a caller's picture, the second into a
// process-wide cache. DrawImageContent takes a graphic, gets its rectangle from
// CalculatePictureRect and asks the same cache, by the graphic's address, for a ready scaled
// bitmap. The class list, the cache and the menu images are shared statics used without locks, so
// calls must stay on one thread. The properties class holds the settings that choose the graphic
// class, transparency and placement.
IMPLEMENT_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
BEGIN_PUBLISHED(TcxPopupMenuLayout, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(
      MenuItems, (TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}))
  PUBLISH_PROPERTY_DEFAULT(CustomMenuItemCaption, "")
  PUBLISH_PROPERTY_STORED(CustomMenuItemGlyph, IsCustomMenuItemGlyphStored)
END_PUBLISHED(TcxPopupMenuLayout, TPersistent)
IMPLEMENT_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
BEGIN_PUBLISHED(TcxImageProperties, TcxCustomImageProperties)
  PUBLISH_PROPERTY_DEFAULT(Caption, "")
  PUBLISH_PROPERTY_DEFAULT(Center, true)
  PUBLISH_PROPERTY_DEFAULT(CustomFilter, "")
  PUBLISH_PROPERTY_STORED(GraphicClassName, IsGraphicClassNameStored)
  PUBLISH_PROPERTY_DEFAULT(GraphicTransparency, gtDefault)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY(PopupMenuLayout)
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(Stretch, false)
  PUBLISH_PROPERTY(OnAssignPicture)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCustomClick)
  PUBLISH_EDIT_ONEDITVALUECHANGED
END_PUBLISHED(TcxImageProperties, TcxCustomImageProperties)

RESOURCESTRING(scxMenuItemCaptionCut, "Cu&t")
RESOURCESTRING(scxMenuItemCaptionCopy, "&Copy")
RESOURCESTRING(scxMenuItemCaptionPaste, "&Paste")
RESOURCESTRING(scxMenuItemCaptionDelete, "&Delete")
RESOURCESTRING(scxMenuItemCaptionLoad, "&Load...")
RESOURCESTRING(scxMenuItemCaptionSave, "Save &As...")
RESOURCESTRING(scxSEditRepositoryImageItem, "Image|Represents an image editor")

// ---------------------------------------------------------------------------------------------
// Graphic classes

namespace {
// Created at the first call, so it can be used from other files' static initialisers, and never
// deleted, so it stays usable while the program shuts down.
std::vector<TGraphicClass>& GraphicClasses() {
  static auto* list =
      new std::vector<TGraphicClass>{TBitmap::StaticClass(), TIcon::StaticClass(),
                                     TMetafile::StaticClass(), TJPEGImage::StaticClass()};
  return *list;
}
} // namespace

void RegisterGraphicClass(TGraphicClass AGraphicClass) {
  auto& l = GraphicClasses();
  // A null class is ignored too. New classes go to the end, and FindGraphicClass returns the first
  // match, so a built-in class wins over a later one of the same name.
  if (AGraphicClass && std::find(l.begin(), l.end(), AGraphicClass) == l.end())
    l.push_back(AGraphicClass);
}

TGraphicClass FindGraphicClass(const AnsiString& AClassName) {
  for (TGraphicClass c : GraphicClasses())
    if (SameText(c->Name, AClassName)) return c; // ASCII: class names, not words
  return nullptr;
}

// This is the live list, not a copy: a later registration may reallocate it and invalidate
// iterators taken from it.
const std::vector<TGraphicClass>& GetGraphicClassList() { return GraphicClasses(); }

// ---------------------------------------------------------------------------------------------
// Values

size_t PictureDataOffset(const std::string& B) {
  // The header test reads up to index 7, so shorter strings leave here before any indexing.
  if (B.size() <= 7) return 0;
  // The conversion through Byte stops characters of 0x80 and above from being sign-extended into
  // the upper bits.
  auto u16 = [&](size_t At) { return unsigned(Byte(B[At])) | unsigned(Byte(B[At + 1])) << 8; };
  const uint32_t size = uint32_t(Byte(B[4])) | uint32_t(Byte(B[5])) << 8 |
                        uint32_t(Byte(B[6])) << 16 | uint32_t(Byte(B[7])) << 24;
  // All three fields must agree, so picture data that merely starts like a header is kept whole.
  // Example: 108 bytes starting 01 00 00 01 64 00 00 00 give count 1, type 0x0100 and size 100 =
  // 108 - 8, so the picture starts at 8. The size is compared in 64 bits, so a length beyond 32
  // bits cannot match by truncation.
  const bool header = u16(0) == 1 && u16(2) == 0x0100 && uint64_t(size) == uint64_t(B.size()) - 8;
  return header ? 8 : 0;
}

namespace {
// The graphic the bytes make (null when they are empty); raises what the graphic raises.
std::unique_ptr<TGraphic> GraphicFromBytes(TGraphicClass AGraphicClass, const std::string& B) {
  const size_t offset = PictureDataOffset(B);
  // Equality covers both an empty string (offset 0, size 0) and a header with nothing after it
  // (offset 8, size 8).
  if (B.size() == offset) return nullptr;
  // The stream points into B instead of copying it, so B must stay unchanged until the load below
  // returns.
  TMemoryStreamReadOnly stream(B.data() + offset, Int64(B.size() - offset));
  std::unique_ptr<TGraphic> g =
      AGraphicClass ? AGraphicClass.Create() : std::unique_ptr<TGraphic>(new TBitmap);
  // If the load raises, the unique_ptr frees the partly loaded graphic on the way out.
  g->LoadFromStream(&stream);
  return g;
}
} // namespace

void LoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  if (VarType(AValue) != varString) {
    APicture->Assign(nullptr);
    return;
  }
  const std::string bytes = AValue.AsString();
  std::unique_ptr<TGraphic> g;
  // The bytes are decoded into a separate graphic before APicture is touched, so a failed decode
  // cannot leave the picture half loaded; it ends up empty instead.
  try {
    g = GraphicFromBytes(AGraphicClass, bytes);
  } catch (const Exception&) {
    // Untrusted bytes that no class can read: an empty picture, nothing raised.
    g.reset();
  }
  // The local g keeps ownership and frees the graphic on return, so the pointer handed over is
  // good for this call alone.
  if (!g || g->Empty()) APicture->Assign(nullptr);
  else APicture->SetGraphic(g.get());
}

AnsiString SavePictureToString(TPicture* APicture) {
  // This test has to come first: it also covers a null picture and a null graphic, both of which
  // are dereferenced below.
  if (IsPictureEmpty(APicture)) return "";
  TStringStream s("");
  APicture->Graphic()->SaveToStream(&s);
  return s.DataString();
}

bool IsPictureEmpty(TPicture* APicture) {
  return !APicture || !APicture->Graphic() || APicture->Graphic()->Empty();
}

// ---------------------------------------------------------------------------------------------
// The decode cache: most recently used first, bounded by the decoded pixels it holds (a
// 1-megapixel picture takes 4 MB decoded).

namespace {
// 16 << 20 is 16,777,216 pixels, about 64 MB at four bytes a pixel. Scaled copies are not counted.
constexpr int64_t CacheBudgetPixels = int64_t(16) << 20;

// Class, Transparency and Bytes together are the key; Graphic and Pixels are the result of
// decoding. Two entries with equal bytes can coexist when the class or the transparency differs.
struct TCachedPicture {
  TGraphicClass Class;
  TcxImageTransparency Transparency;
  std::string Bytes;
  // Compared before Bytes, so long strings are compared in full only when a match is likely.
  size_t Hash;
  std::shared_ptr<TGraphic> Graphic; // null: the bytes give an empty picture
  // Width times height at the time of insertion, 0 for a null graphic. Eviction subtracts this
  // stored number, so the total stays exact.
  int64_t Pixels;
  // The graphic as last drawn scaled, at that size: cells of one size share one scaling.
  std::shared_ptr<TBitmap> Scaled;
};

// Pixels must equal the sum of the entries' Pixels, so code that adds or removes an entry has to
// adjust both. Decodes only counts upwards and survives a clear.
struct TPictureCache {
  std::list<TCachedPicture> Entries;
  int64_t Pixels = 0;
  int Decodes = 0;
};
// Like the class list, created at first use and never destroyed, so no cached graphic is released
// during static destruction.
TPictureCache& Cache() {
  static auto* c = new TPictureCache;
  return *c;
}
} // namespace

std::shared_ptr<TGraphic> CachedGraphicOfValue(TGraphicClass AGraphicClass, const Variant& AValue,
                                               TcxImageTransparency ATransparency) {
  if (VarType(AValue) != varString) return nullptr;
  std::string bytes = AValue.AsString();
  const size_t hash = std::hash<std::string>()(bytes);
  TPictureCache& c = Cache();
  // A linear search with the cheap tests first. The byte comparison at the end is what decides, so
  // a hash collision cannot return the wrong picture.
  for (auto it = c.Entries.begin(); it != c.Entries.end(); ++it)
    if (it->Hash == hash && it->Class == AGraphicClass && it->Transparency == ATransparency &&
        it->Bytes == bytes) {
      // Moves the found node to the front without copying it. The iterator stays valid after a
      // splice, which the next line relies on.
      c.Entries.splice(c.Entries.begin(), c.Entries, it);
      return it->Graphic;
    }
  std::shared_ptr<TGraphic> g;
  // Counted before the attempt, so bytes that fail to decode count as well, once for as long as
  // their entry stays cached.
  ++c.Decodes;
  try {
    g = GraphicFromBytes(AGraphicClass, bytes);
  } catch (const Exception&) {
    // Unreadable bytes show an empty picture; the answer is cached like any other.
    g.reset();
  }
  // A decoded but empty graphic is stored as null, which leaves callers a single test for nothing
  // to show.
  if (g && g->Empty()) g.reset();
  // Done before the graphic is shared. Because the transparency is part of the key, forcing it
  // here cannot alter a graphic obtained under another setting.
  if (g && ATransparency != gtDefault) g->SetTransparent(ATransparency == gtTransparent);
  // Widened before the multiplication, so large dimensions do not overflow int.
  const int64_t pixels = g ? int64_t(g->Width()) * g->Height() : 0;
  // The new entry goes in front before anything is evicted, so the loop below removes older
  // entries from the back. The bytes are moved away here, which is why the hash was taken earlier.
  c.Entries.push_front({AGraphicClass, ATransparency, std::move(bytes), hash, g, pixels, nullptr});
  c.Pixels += pixels;
  // Example: two 3000 x 2000 pictures hold 12,000,000 pixels; a third makes 18,000,000, over the
  // budget, so the least recently used one goes and 12,000,000 remain. The size test keeps the
  // newest entry even when it exceeds the budget alone. Evicted graphics live on for callers that
  // still hold their shared_ptr.
  while (c.Pixels > CacheBudgetPixels && c.Entries.size() > 1) {
    c.Pixels -= c.Entries.back().Pixels;
    c.Entries.pop_back();
  }
  return g;
}

// The returned bitmap belongs to the cache entry. It is valid until that entry is evicted or
// cleared, or until the same graphic is requested at another size, so callers should draw it at
// once and not store it.
TBitmap* CachedScaledPicture(TGraphic* AGraphic, int W, int H) {
  if (!AGraphic || AGraphic->Transparent() || W <= 0 || H <= 0) return nullptr;
  // Areas are compared, not sides: a 100 x 100 graphic drawn at 150 x 50 needs 7,500 of its 10,000
  // pixels and is accepted. A scaled copy therefore never has more pixels than its source.
  if (int64_t(W) * H > int64_t(AGraphic->Width()) * AGraphic->Height()) return nullptr;
  for (TCachedPicture& e : Cache().Entries) {
    // Matching is by address, so only a graphic that came from this cache and is still in it is
    // found. The lookup does not move the entry forward in the use order.
    if (e.Graphic.get() != AGraphic) continue;
    // One size is kept per entry, so alternating between two sizes scales again on each request.
    if (!e.Scaled || e.Scaled->Width() != W || e.Scaled->Height() != H) {
      // Built in a local and stored last, so if the drawing raises, the entry keeps its former
      // scaled bitmap.
      auto scaled = std::make_shared<TBitmap>();
      scaled->SetSize(W, H);
      scaled->Canvas()->StretchDraw(TRect(0, 0, W, H), AGraphic);
      e.Scaled = std::move(scaled);
    }
    return e.Scaled.get();
  }
  return nullptr;
}

// Graphics still held through a shared_ptr survive this, but raw pointers from CachedScaledPicture
// do not. The decode count is left as it is.
void ClearPictureCache() {
  Cache().Entries.clear();
  Cache().Pixels = 0;
}
int PictureCacheCount() { return int(Cache().Entries.size()); }
int PictureCacheDecodeCount() { return Cache().Decodes; }

// ---------------------------------------------------------------------------------------------
// Placement and painting

TRect FitRectProportionally(const TRect& ABounds, int W, int H) {
  // Besides handling empty input, this keeps the divisions by the height and width below from
  // dividing by zero.
  if (ABounds.IsEmpty() || W <= 0 || H <= 0) return ABounds;
  const int64_t bw = ABounds.Width(), bh = ABounds.Height();
  TRect r = ABounds;
  // Example: a 50 x 50 picture in 200 x 100 bounds compares 2 with 1, so the height stays and the
  // width becomes 100 * 50 / 50 = 100. A 50 x 25 picture in 100 x 200 bounds keeps the width and
  // gets height 100 * 25 / 50 = 50. Integer division rounds down.
  if (double(bw) / double(bh) >= double(W) / double(H)) r.Right = r.Left + int(bh * W / H);
  else r.Bottom = r.Top + int(bw * H / W);
  return r;
}

TRect CalculatePictureRect(const TRect& R, int W, int H, const TcxImageDrawParams& AParams) {
  TRect t;
  if (AParams.Stretch) {
    t = FitRectProportionally(R, W, H);
    // Only one direction has room left after a proportional fit. A 100 x 100 result in a 200 x 100
    // R moves right by 50 and down by 0.
    if (AParams.Center) OffsetRect(t, (R.Width() - t.Width()) / 2, (R.Height() - t.Height()) / 2);
  } else {
    t = TRect(R.Left, R.Top, R.Left + W, R.Top + H);
    // A picture larger than R gets a negative offset and overhangs on both sides: 300 wide in 200
    // starts at -50. Painting crops it through the clip region.
    if (AParams.Center) OffsetRect(t, (R.Width() - W) / 2, (R.Height() - H) / 2);
    else OffsetRect(t, -AParams.ScrollOffset.X, -AParams.ScrollOffset.Y);
  }
  return t;
}

void CalculateImageScrollBars(bool AInPlace, bool AAutoSize, bool ACenter, bool AStretch,
                              TSize AClient, TSize APicture, TPoint AOffset,
                              TcxImageScrollBarParams& AHorz, TcxImageScrollBarParams& AVert) {
  // Both results are reset first, so the early return below leaves them unused with default values
  // whatever the caller passed in.
  AHorz = TcxImageScrollBarParams();
  AVert = TcxImageScrollBarParams();
  if (AInPlace || AClient.cx <= 0 || AClient.cy <= 0 || AAutoSize || ACenter || AStretch ||
      APicture.cx <= 0 || APicture.cy <= 0)
    return;
  auto bar = [](TcxImageScrollBarParams& B, int Picture, int Client, int Offset) {
    B.Used = true;
    // Max is inclusive. A 500-pixel picture in a 200-pixel client gets Max 499 and Page 200, and
    // its position is held to 0..300, where the last pixel is just visible. If the picture is
    // smaller than the client, the upper limit is 0 and not negative, as std::clamp needs.
    B.Max = Picture - 1;
    B.Page = Client;
    B.Position = std::clamp(Offset, 0, std::max(Picture - Client, 0));
  };
  bar(AHorz, APicture.cx, AClient.cx, AOffset.X);
  bar(AVert, APicture.cy, AClient.cy, AOffset.Y);
}

int ScrollImagePosition(int AScrollCode, int APosition, int APictureSize, int APage) {
  switch (AScrollCode) {
  case SB_LINEUP: APosition -= cxImageScrollStep; break;
  case SB_LINEDOWN: APosition += cxImageScrollStep; break;
  case SB_PAGEUP: APosition -= APage; break;
  case SB_PAGEDOWN: APosition += APage; break;
  case SB_TOP: APosition = 0; break;
  // Deliberately past the end; the clamp below brings it back. With a picture of 500 and a page of
  // 200 the result is 300. In the same way a line up from position 4 gives -4 and then 0.
  case SB_BOTTOM: APosition = APictureSize; break;
  default: break; // thumb positions come as they are
  }
  return std::clamp(APosition, 0, std::max(APictureSize - APage, 0));
}

TSize CalculateImageCellContentSize(TcxCanvas* ACanvas, TcxCustomImageProperties* AProperties,
                                    const Variant& AValue, int AAvailableWidth) {
  TSize size{0, AProperties->EmptyContentHeight()};
  if (VarType(AValue) != varString) {
    // The caption's extent replaces the whole size, including the empty content height.
    if (!AProperties->Caption().empty()) size = ACanvas->TextExtent(AProperties->Caption());
    return size;
  }
  // Measuring decodes through the cache, so a later request with the same class, bytes and
  // transparency reuses the graphic.
  std::shared_ptr<TGraphic> g =
      CachedGraphicOfValue(AProperties->GraphicClass(), AValue, AProperties->GraphicTransparency());
  // A string that yields no picture keeps width 0 and the empty height; the caption is not
  // measured in this case.
  if (!g) return size;
  size = TSize{g->Width(), g->Height()};
  if (AProperties->Stretch() && AAvailableWidth > 0 && size.cx > 0) {
    // Example: 300 x 200 at width 120 gives height 200 * 120 / 300 = 80. 100 x 50 at width 25
    // gives 12.5, which rounds to 12.
    const double h = double(size.cy) * AAvailableWidth / size.cx;
    size = TSize{AAvailableWidth, int(std::nearbyint(h))}; // the default mode: half to even
  }
  return size;
}

void DrawPictureFrame(TcxCanvas* ACanvas, const TRect& R) { ACanvas->FrameRect(R, clBlack, 1); }

void DrawImageContent(TcxCanvas* ACanvas, const TRect& R, TGraphic* AGraphic,
                      const TcxImageDrawParams& AParams) {
  // Saved because the clip is narrowed below; both ways out of the function set it back.
  std::unique_ptr<TcxRegion> saved = ACanvas->GetClipRegion();
  if (!AGraphic || AGraphic->Empty()) {
    if (!AParams.Transparent) {
      ACanvas->Brush()->SetColor(AParams.BackgroundColor);
      ACanvas->FillRect(R);
    }
    if (!AParams.Caption.empty()) {
      if (AParams.Font) ACanvas->SetFont(AParams.Font);
      // A clear brush lets the text be drawn without a filled box behind it. The style is set back
      // to solid afterwards so that later fills on this canvas paint again.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawText(AParams.Caption, R, cxAlignCenter | cxSingleLine, AParams.Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    // Drawn last here, since the background fill covers all of R and would erase an earlier frame.
    if (AParams.Frame) DrawPictureFrame(ACanvas, R);
    ACanvas->SetClipRegion(saved.get(), roSet);
    return;
  }
  // Computed from the full R, before the frame takes its pixel, so the picture does not shift when
  // the focus frame appears or goes.
  const TRect target = CalculatePictureRect(R, AGraphic->Width(), AGraphic->Height(), AParams);
  TRect r = R;
  if (AParams.Frame) {
    DrawPictureFrame(ACanvas, r);
    // Keeps the picture and the background fill off the frame, which has already been drawn in
    // this branch.
    InflateRect(r, -1, -1);
  }
  ACanvas->IntersectClipRect(r);
  // When the host is transparent too, this branch is skipped; CachedScaledPicture then returns
  // null for the transparent graphic, and it is stretched straight onto the canvas.
  if (!AParams.Transparent && AGraphic->Transparent()) {
    // Over the background in a buffer, so that the transparent parts show it.
    TBitmap buffer;
    // The buffer has the picture's own size. Blending happens unscaled and the opaque result is
    // then stretched into the target.
    buffer.SetSize(AGraphic->Width(), AGraphic->Height());
    buffer.Canvas()->Brush()->SetColor(AParams.BackgroundColor);
    buffer.Canvas()->FillRect(TRect(0, 0, buffer.Width(), buffer.Height()));
    buffer.Canvas()->Draw(0, 0, AGraphic);
    ACanvas->Canvas()->StretchDraw(target, &buffer);
  } else if (TBitmap* scaled = CachedScaledPicture(AGraphic, target.Width(), target.Height())) {
    ACanvas->Canvas()->Draw(target.Left, target.Top, scaled);
  } else {
    ACanvas->Canvas()->StretchDraw(target, AGraphic);
  }
  if (!AParams.Transparent) {
    // Taking the target out of the clip makes the fill reach only the margins, so the picture is
    // not painted over. A 100 x 100 picture centred in 200 x 100 leaves two strips 50 wide.
    ACanvas->ExcludeClipRect(target);
    ACanvas->Brush()->SetColor(AParams.BackgroundColor);
    ACanvas->FillRect(r);
  }
  ACanvas->SetClipRegion(saved.get(), roSet);
}

// ---------------------------------------------------------------------------------------------
// Menu images: 16 x 16 pictures registered as the program's bitmap resources.

namespace {
// clang-format off
const char* const MenuArt[6][16] = {
  { // cut
    "................", "...#.......#....", "...#.......#....", "....#.....#.....",
    "....#.....#.....", ".....#...#......", ".....#...#......", "......#.#.......",
    ".......#........", "......#.#.......", "...###...###....", "..#...#.#...#...",
    "..#...#.#...#...", "..#...#.#...#...", "...###...###....", "................"},
  { // copy
    "................", ".######.........", ".#....#.........", ".#.##.#.........",
    ".#....######....", ".#.##.#....#....", ".#....#.##.#....", ".#.##.#....#....",
    ".#....#.##.#....", ".######....#....", "......#.##.#....", "......#....#....",
    "......######....", "................", "................", "................"},
  { // paste
    "................", ".....####.......", "..###....###....", "..#.######.#....",
    "..#........#....", "..#...########..", "..#...#......#..", "..#...#.####.#..",
    "..#...#......#..", "..#...#.####.#..", "..#...#......#..", "..#####.####.#..",
    "......#......#..", "......########..", "................", "................"},
  { // delete
    "................", "................", "..##.......##...", "...##.....##....",
    "....##...##.....", ".....##.##......", "......###.......", "......###.......",
    ".....##.##......", "....##...##.....", "...##.....##....", "..##.......##...",
    "................", "................", "................", "................"},
  { // load
    "................", "................", ".####...........", "#....#..........",
    "#.....######....", "#..........#....", "#...##########..", "#..#.........#..",
    "#..#........#...", "#.#.........#...", "#.#........#....", "##.........#....",
    "###########.....", "................", "................", "................"},
  { // save
    "................", ".#############..", ".#..#######..#..", ".#..#######..#..",
    ".#..#######..#..", ".#..#######..#..", ".#...........#..", ".#...........#..",
    ".#..#######..#..", ".#..#.....#..#..", ".#..#.....#..#..", ".#..#.....#..#..",
    ".#############..", "................", "................", "................"},
};
// clang-format on
const char* const MenuImageNames[6] = {"CXMENUIMAGE_CUT",   "CXMENUIMAGE_COPY",
                                       "CXMENUIMAGE_PASTE", "CXMENUIMAGE_DELETE",
                                       "CXMENUIMAGE_LOAD",  "CXMENUIMAGE_SAVE"};

} // namespace

// The initialiser runs once: it registers the six bitmaps under their names, then loads them by
// those names, so the registration loop must come first. The list is never freed and can be shared
// by all menus.
TCustomImageList* GetImageMenuImages() {
  static TImageList* images = [] {
    // The program's bitmap resources of the menu's pictures, made by the one reader of them.
    for (int i = 0; i < 6; ++i) {
      TImageData d;
      d.Width = d.Height = 16;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          d.Pixels.push_back(MenuArt[i][y][x] == '#' ? 0xFF000080u : 0xFF008080u); // navy on olive
      RegisterResource(rtBitmap, MenuImageNames[i], WriteBmp(d, 24));
    }
    auto* l = new TImageList(16, 16);
    // The order of the names sets the image indexes 0..5 that BuildImageMenu assigns to its items.
    for (const char* name : MenuImageNames) {
      TBitmap b;
      b.LoadFromResourceName(0, name);
      l->AddMasked(&b, clDefault);
    }
    return l;
  }();
  return images;
}

// ---------------------------------------------------------------------------------------------
// Menu and clipboard

TcxPopupMenuLayout::TcxPopupMenuLayout()
    : FMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave} {}
TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TcxPopupMenuLayout*>(Source)) {
    FMenuItems = l->FMenuItems;
    FCustomMenuItemCaption = l->FCustomMenuItemCaption;
    // Goes through the setter so that this layout fills a bitmap of its own instead of sharing the
    // source's, and drops its glyph when the source has none.
    SetCustomMenuItemGlyph(l->FCustomMenuItemGlyph.get());
    return;
  }
  inherited::Assign(Source);
}

// Looks at the field directly, because CustomMenuItemGlyph() would create an empty bitmap just by
// being asked.
bool TcxPopupMenuLayout::IsCustomMenuItemGlyphStored() const {
  return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty();
}

TBitmap* TcxPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FCustomMenuItemGlyph.reset();
    return;
  }
  CustomMenuItemGlyph()->Assign(Value);
}

bool ClipboardHasFormatOfClass(TGraphicClass AGraphicClass) {
  // JPEG shares the bitmap format because PastePictureFromClipboard makes the JPEG from a pasted
  // bitmap.
  if (AGraphicClass == TBitmap::StaticClass() || AGraphicClass == TJPEGImage::StaticClass())
    return Clipboard()->HasFormat(CF_BITMAP);
  if (AGraphicClass == TMetafile::StaticClass()) return Clipboard()->HasFormat(CF_METAFILEPICT);
  if (AGraphicClass == TIcon::StaticClass()) return false;
  return Clipboard()->HasFormat(CF_PICTURE);
}

TcxPopupMenuItems GetEnabledImageMenuItems(bool ACanModify, bool APictureEmpty,
                                           TGraphicClass AGraphicClass) {
  const bool icon = AGraphicClass == TIcon::StaticClass();
  // The custom item is enabled in every state; whether it is seen depends on the layout. Examples:
  // a filled bitmap that may not be changed gives Custom, Copy and Save; an empty one that may be
  // changed, with no bitmap on the clipboard, gives Custom and Load.
  TcxPopupMenuItems r{pmiCustom};
  if (ACanModify && !APictureEmpty && !icon) r.Include(pmiCut);
  if (!APictureEmpty && !icon) r.Include(pmiCopy);
  if (ACanModify && ClipboardHasFormatOfClass(AGraphicClass)) r.Include(pmiPaste);
  if (ACanModify && !APictureEmpty) r.Include(pmiDelete);
  if (ACanModify) r.Include(pmiLoad);
  if (!APictureEmpty) r.Include(pmiSave);
  return r;
}

bool CopyPictureToClipboard(TPicture* APicture) {
  // Only a missing graphic is refused here; an empty one is passed on, unlike with IsPictureEmpty.
  if (!APicture || !APicture->Graphic()) return false;
  Clipboard()->Assign(APicture);
  return true;
}

bool PastePictureFromClipboard(TPicture* APicture, TGraphicClass AGraphicClass) {
  if (!Clipboard()->HasFormat(CF_PICTURE)) return false;
  // Tested before the general case, so a clipboard offering a bitmap beside other formats is
  // pasted as the bitmap. The class matters only for JPEG; callers check beforehand whether it may
  // paste.
  if (Clipboard()->HasFormat(CF_BITMAP)) {
    if (AGraphicClass == TJPEGImage::StaticClass()) {
      TBitmap pasted;
      pasted.Assign(Clipboard());
      TJPEGImage jpeg;
      jpeg.Assign(&pasted);
      // Makes the compressed data now, from the pasted bitmap, before the image is handed to the
      // picture.
      jpeg.JPEGNeeded();
      APicture->SetGraphic(&jpeg);
    } else {
      APicture->Bitmap()->Assign(Clipboard());
    }
    return true;
  }
  APicture->Assign(Clipboard());
  return true;
}

void BuildImageMenu(std::unique_ptr<TPopupMenu>& AMenu, TcxPopupMenuLayout* ALayout,
                    TcxPopupMenuItems AEnabled, TcxImageMenuActionEvent AOnAction) {
  // Gives the items' click events a target that lives exactly as long as the menu: the menu owns
  // it and frees it.
  struct TClickRouter : TComponent {
    using TComponent::TComponent;
    TcxImageMenuActionEvent OnAction;
    void Click(TObject* Sender) {
      // The cast relies on this handler being attached to menu items only, as the loop below does.
      if (OnAction) OnAction(static_cast<TMenuItem*>(Sender)->Tag());
    }
  };
  if (!AMenu) {
    AMenu = std::make_unique<TPopupMenu>(nullptr);
    AMenu->SetImages(GetImageMenuImages());
    auto* router = new TClickRouter(AMenu.get());
    router->SetName("Router");
    // Tags 0..6 are also the values of TcxPopupMenuItem from pmiCut to pmiCustom, and the casts
    // below depend on that. Changing the order of the enum means changing these arrays and the
    // captions array.
    const int tags[] = {0, 1, 2, 3, -1, 4, 5, -1, 6};
    const int images[] = {0, 1, 2, 3, -1, 4, 5, -1, -1};
    for (int i = 0; i < 9; ++i) {
      auto* item = new TMenuItem(AMenu.get());
      item->SetTag(tags[i]);
      item->SetImageIndex(images[i]);
      if (tags[i] < 0) item->SetCaption("-");
      else item->SetOnClick(MakeEvent<&TClickRouter::Click>(router));
      AMenu->Items()->Add(item);
    }
  }
  // On later calls the router is found again by name. The cast holds because that name is given to
  // a TClickRouter when the menu is created.
  auto* router = static_cast<TClickRouter*>(AMenu->FindComponent("Router"));
  // Replaced on each call, so items created the first time report to the handler passed most
  // recently.
  router->OnAction = AOnAction;
  const TResStringRec* captions[] = {&scxMenuItemCaptionCut,   &scxMenuItemCaptionCopy,
                                     &scxMenuItemCaptionPaste, &scxMenuItemCaptionDelete,
                                     &scxMenuItemCaptionLoad,  &scxMenuItemCaptionSave};
  const TcxPopupMenuItems shown = ALayout->MenuItems();
  TMenuItem* items = AMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    const int tag = item->Tag();
    // Read again on each call, so a menu built earlier picks up changed resource strings.
    if (tag >= 0 && tag < 6) item->SetCaption(GetResourceString(captions[tag]));
    if (tag == 6) {
      item->SetCaption(ALayout->CustomMenuItemCaption());
      // The layout's glyph, drawn transparently.
      if (ALayout->IsCustomMenuItemGlyphStored()) {
        item->SetBitmap(ALayout->CustomMenuItemGlyph());
        item->Bitmap()->SetTransparent(true);
      } else {
        // The menu is reused, so a glyph set by an earlier call has to be removed when the layout
        // no longer has one.
        item->SetBitmap(nullptr);
      }
    }
    if (tag >= 0) {
      item->SetVisible(shown.Contains(TcxPopupMenuItem(tag)));
      item->SetEnabled(AEnabled.Contains(TcxPopupMenuItem(tag)));
    }
  }
  // 4 and 7 are the separators' positions in the tags array and must follow any change to it. The
  // first disappears when neither Load nor Save is shown; the second goes with the custom item, as
  // in the default layout.
  items->Items(4)->SetVisible(shown.Contains(pmiLoad) || shown.Contains(pmiSave));
  items->Items(7)->SetVisible(shown.Contains(pmiCustom));
}

// ---------------------------------------------------------------------------------------------
// Settings

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>()) {
  // Properties outside an editor control (a grid column's, a repository item's) read bitmaps.
  if (!IsOwnedByEditor()) {
    // Set directly and not through the setter, so no change is announced during construction.
    // IsGraphicClassNameStored leaves out this same default.
    FGraphicClassName = "TBitmap";
    FGraphicClass = TBitmap::StaticClass();
  }
}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

void TcxCustomImageProperties::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TcxCustomImageProperties*>(Source)) {
    BeginUpdate();
    // Runs on each way out, including an exception, so the update started above is always closed.
    // The fields below are copied without their setters and rely on this call to report the
    // change.
    TScopeExit end([this] { EndUpdate(true); });
    TcxCustomEditProperties::Assign(Source);
    FCaption = p->FCaption;
    FCenter = p->FCenter;
    FCustomFilter = p->FCustomFilter;
    // The class travels by name and is looked up again, so it must be in the registered list to
    // arrive. While the source is being designed, an unknown name is carried over as text with a
    // null class.
    SetGraphicClassName(p->GraphicClassName());
    FGraphicTransparency = p->FGraphicTransparency;
    // Copies into the existing layout object, so pointers obtained from PopupMenuLayout() stay
    // valid.
    FPopupMenuLayout->Assign(p->FPopupMenuLayout.get());
    FStretch = p->FStretch;
    FOnAssignPicture = p->FOnAssignPicture;
    FOnCustomClick = p->FOnCustomClick;
    return;
  }
  TcxCustomEditProperties::Assign(Source);
}

bool TcxCustomImageProperties::IsOwnerDesigning() const {
  auto* c = dynamic_cast<TComponent*>(Owner());
  return c && c->ComponentState().Contains(csDesigning);
}

void TcxCustomImageProperties::SetCaption(const AnsiString& Value) {
  // Writing the current value again returns without a notification; the neighbouring setters that
  // use SetIfChanged do the same.
  if (!SetIfChanged(FCaption, Value)) return;
  Changed();
}

void TcxCustomImageProperties::SetCenter(bool Value) {
  if (!SetIfChanged(FCenter, Value)) return;
  Changed();
}

void TcxCustomImageProperties::SetStretch(bool Value) {
  if (!SetIfChanged(FStretch, Value)) return;
  Changed();
}

void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value) {
  if (!SetIfChanged(FGraphicTransparency, Value)) return;
  Changed();
}

AnsiString TcxCustomImageProperties::GraphicClassName() const {
  if (IsOwnerDesigning() || !FGraphicClass) return FGraphicClassName;
  return FGraphicClass->Name;
}

void TcxCustomImageProperties::SetGraphicClassName(const AnsiString& Value) {
  // The class is compared as well as the name. If a name was written before its class was
  // registered, writing the same name again resolves it and reports a change.
  if (FGraphicClassName == Value && FGraphicClass == FindGraphicClass(Value)) return;
  FGraphicClassName = Value;
  FGraphicClass = FindGraphicClass(Value);
  Changed();
}

bool TcxCustomImageProperties::IsGraphicClassNameStored() const {
  const AnsiString name = GraphicClassName();
  return IsOwnedByEditor() ? !name.empty() : !SameText(name, "TBitmap");
}

void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  // Keeps the text in step with the class, so both getters agree; a null class clears the name.
  FGraphicClassName = Value ? AnsiString(Value->Name) : AnsiString();
  Changed();
}

void TcxCustomImageProperties::DoAssignPicture(TPicture* APicture) {
  if (FOnAssignPicture) FOnAssignPicture(this, APicture);
}

// Fills in only placement and caption. Frame, font, colours and scroll offset keep their defaults
// for the caller to set.
TcxImageDrawParams TcxCustomImageProperties::DrawParams() const {
  TcxImageDrawParams p;
  p.Stretch = FStretch;
  p.Center = FCenter;
  p.Caption = FCaption;
  return p;
}

void TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  AText = AEditValue.IsNull() ? AnsiString() : FCaption;
}

int TcxCustomImageProperties::GetSupportedOperations() {
  return TcxCustomEditProperties::GetSupportedOperations() | esoAutoHeight;
}

// The image editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterImage() {
  GetRegisteredEditProperties()->Register(TcxImageProperties::StaticClass(),
                                          GetResourceString(&scxSEditRepositoryImageItem));
  RegisterClass(TcxImage::StaticClass());
}
