// Image lists and change links.

#include "platform/gdi/ImgList.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi_internal.h"
#include "platform/rtl/Streams.h"

// Keeps same-sized images as pixel and mask arrays in memory and draws them through temporary GDI
// bitmaps. Adding and replacing pass a bitmap through Split, which cuts a strip into cells of the
// list's width and works out the transparent pixels; DrawImage later builds bitmaps back from
// those arrays. Methods that edit the images call Change, which tells the registered links and
// then the list's own handler, or waits for EndUpdate while an update is open. A link and its list
// point at each other, so whichever is destroyed first breaks the tie.
IMPLEMENT_CLASS_FACTORY(TChangeLink, TObject)

TChangeLink::~TChangeLink() {
  // Takes the link out of the list's FLinks, so that a later Change does not call a destroyed
  // link.
  if (FSender) FSender->UnRegisterChanges(this);
}
void TChangeLink::Change() {
  if (FOnChange) FOnChange(FSender);
}

BEGIN_PUBLISHED(TCustomImageList, TComponent)
  PUBLISH_PROPERTY_DEFAULT_AS(BkColor, clNone, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BlendColor, clNone, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DrawingStyle, dsNormal)
  PUBLISH_PROPERTY_DEFAULT(Height, 16)
  PUBLISH_PROPERTY_DEFAULT(ImageType, itImage)
  PUBLISH_PROPERTY_DEFAULT(Masked, true)
  PUBLISH_PROPERTY_DEFAULT(Width, 16)
  PUBLISH_PROPERTY(OnChange)
END_PUBLISHED(TCustomImageList, TComponent)
IMPLEMENT_CLASS_FACTORY(TImageList, TCustomImageList)

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
TCustomImageList::TCustomImageList(int AWidth, int AHeight)
    : TComponent(nullptr), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight)) {}
TCustomImageList::~TCustomImageList() {
  // The links outlive the list here. Without a null sender, their destructors would call
  // UnRegisterChanges on a destroyed list.
  for (TChangeLink* l : FLinks) l->SetSender(nullptr);
}

void TCustomImageList::Change() {
  // Inside BeginUpdate and EndUpdate the change is only noted, and any number of changes becomes
  // one notification.
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // Cleared before the handlers run, so a change made by a handler inside its own update block is
  // recorded afresh.
  FChanged = false;
  auto links = FLinks; // a link may unregister itself while notified
  for (TChangeLink* l : links) l->Change();
  if (FOnChange) FOnChange(this);
}

void TCustomImageList::EndUpdate() {
  // Only the outermost EndUpdate notifies: after two BeginUpdate calls and three Adds, the first
  // EndUpdate lowers the count to 1 and the second calls Change once. An EndUpdate without a
  // matching BeginUpdate does nothing, so the count cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // Registering the same link twice keeps one entry, so it is notified once per change.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
}
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Value), FLinks.end());
  // The sender is cleared only when it is this list; a link that now belongs to another list keeps
  // its sender.
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TCustomImageList*>(Source)) {
    // The size is copied together with the images because each pixel array holds exactly FWidth *
    // FHeight entries. Links, the OnChange handler and the update count stay those of the target.
    FWidth = s->FWidth;
    FHeight = s->FHeight;
    FBkColor = s->FBkColor;
    FBlendColor = s->FBlendColor;
    FDrawingStyle = s->FDrawingStyle;
    FImageType = s->FImageType;
    FMasked = s->FMasked;
    FImages = s->FImages;
    Change();
    return;
  }
  inherited::Assign(Source);
}

void TCustomImageList::SetWidth(Integer Value) {
  if (Value == FWidth || Value < 1) return;
  FWidth = Value;
  // The stored arrays were sized for the old width, and MakeBitmap would read them with the new
  // one, so the images have to go. Values below 1 are ignored, which also keeps the division by
  // FWidth in Split valid.
  FImages.clear();
  Change();
}
void TCustomImageList::SetHeight(Integer Value) {
  if (Value == FHeight || Value < 1) return;
  FHeight = Value;
  // Dropped for the same reason as in SetWidth: the arrays no longer match the cell size.
  FImages.clear();
  Change();
}
void TCustomImageList::SetBkColor(TColor Value) {
  if (!SetIfChanged(FBkColor, Value)) return;
  Change();
}
void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (!SetIfChanged(FDrawingStyle, Value)) return;
  Change();
}
void TCustomImageList::SetImageType(TImageType Value) {
  if (!SetIfChanged(FImageType, Value)) return;
  Change();
}

void TCustomImageList::CheckIndex(int Index, const char* Call) const {
  // Accepts existing images only. Insert and InsertMasked do their own check because an index
  // equal to Count() is valid there and means append.
  if (Index < 0 || Index >= Count())
    throw EInvalidOperation(AnsiString(Call) + ": invalid image list index " +
                            std::to_string(Index));
}

std::vector<TCustomImageList::TImage> TCustomImageList::Split(TBitmap* Image, TBitmap* Mask,
                                                              bool UseColor, TColor MaskColor) {
  std::vector<TImage> out;
  if (!Image || Image->Empty()) return out;
  // A remainder narrower than a cell is dropped: 40 pixels at a width of 16 give 2 images and lose
  // columns 32 to 39. A bitmap narrower than one cell still gives one image.
  int n = std::max(1, Image->Width() / FWidth);
  COLORREF key = UseColor ? ColorToRGB(MaskColor) : 0;
  for (int k = 0; k < n; ++k) {
    TImage img;
    // Cells start as black and transparent, so the parts that a bitmap smaller than the cell does
    // not cover stay transparent.
    img.Pixels.assign(size_t(FWidth) * FHeight, 0xFF000000u);
    img.Mask.assign(img.Pixels.size(), true);
    for (int y = 0; y < std::min(FHeight, Image->Height()); ++y) {
      auto* row = static_cast<const uint32_t*>(Image->ScanLine(y));
      const uint32_t* mrow = Mask && !Mask->Empty() && y < Mask->Height()
                                 ? static_cast<const uint32_t*>(Mask->ScanLine(y))
                                 : nullptr;
      for (int x = 0; x < FWidth; ++x) {
        int sx = k * FWidth + x;
        if (sx >= Image->Width()) break;
        // The top byte is forced to full so that the stored pixels keep one form whatever the
        // source row held there.
        uint32_t p = row[sx] | 0xFF000000u;
        bool transparent = false;
        // With a colour key the mask bitmap is not looked at. Otherwise a mask pixel that is not
        // pure black counts as transparent, and pixels beyond the mask's edge are opaque. The mask
        // is read at the same column sx, so it must be a strip laid out like the image.
        if (UseColor) transparent = detail::PixelToColor(p) == key;
        else if (mrow && sx < Mask->Width()) transparent = (mrow[sx] & 0xFFFFFF) != 0;
        size_t i = size_t(y) * FWidth + x;
        img.Pixels[i] = p;
        img.Mask[i] = transparent;
      }
    }
    out.push_back(std::move(img));
  }
  return out;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  auto imgs = Split(Image, Mask, false, clNone);
  if (imgs.empty()) return -1;
  // Taken before the insertion: with 3 images in the list, a strip of 48 pixels at width 16
  // returns 3 and leaves 6.
  int first = Count();
  FImages.insert(FImages.end(), imgs.begin(), imgs.end());
  Change();
  return first;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  // clNone means no key colour, and the pixels taken from the bitmap are then opaque.
  auto imgs = Split(Image, nullptr, MaskColor != clNone, MaskColor);
  if (imgs.empty()) return -1;
  int first = Count();
  FImages.insert(FImages.end(), imgs.begin(), imgs.end());
  Change();
  return first;
}

int TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || Image->Empty()) return -1;
  ICONINFO ii;
  // GetIconInfo creates new bitmaps for the colours and the mask, which are handed to the two
  // local TBitmap objects.
  if (!GetIconInfo(Image->Handle(), &ii)) return -1;
  TBitmap colour, mask;
  colour.SetHandle(ii.hbmColor);
  mask.SetHandle(ii.hbmMask);
  // Icons of another size are scaled to the list's.
  if (colour.Width() != FWidth || colour.Height() != FHeight) {
    TBitmap sc, sm;
    sc.SetSize(FWidth, FHeight);
    sm.SetSize(FWidth, FHeight);
    sc.Canvas()->StretchDraw(TRect(0, 0, FWidth, FHeight), &colour);
    sm.Canvas()->StretchDraw(TRect(0, 0, FWidth, FHeight), &mask);
    colour.Assign(&sc);
    mask.Assign(&sm);
  }
  auto imgs = Split(&colour, &mask, false, clNone);
  if (imgs.empty()) return -1;
  // The bitmaps now have the size of one cell, so Split gives a single image.
  FImages.push_back(imgs.front());
  Change();
  return Count() - 1;
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > Count())
    throw EInvalidOperation("Insert: invalid image list index " + std::to_string(Index));
  // An empty bitmap adds nothing here, yet Change is still called, unlike in Add.
  auto imgs = Split(Image, Mask, false, clNone);
  FImages.insert(FImages.begin() + Index, imgs.begin(), imgs.end());
  Change();
}
void TCustomImageList::InsertMasked(int Index, TBitmap* Image, TColor MaskColor) {
  if (Index < 0 || Index > Count())
    throw EInvalidOperation("InsertMasked: invalid image list index " + std::to_string(Index));
  auto imgs = Split(Image, nullptr, MaskColor != clNone, MaskColor);
  FImages.insert(FImages.begin() + Index, imgs.begin(), imgs.end());
  Change();
}
void TCustomImageList::Delete(int Index) {
  if (Index == -1) {
    Clear();
    return;
  }
  CheckIndex(Index, "Delete");
  FImages.erase(FImages.begin() + Index);
  Change();
}
void TCustomImageList::Clear() {
  FImages.clear();
  Change();
}
void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index, "Replace");
  auto imgs = Split(Image, Mask, false, clNone);
  if (imgs.empty()) return;
  // Only the first cell of a strip is used; an empty bitmap leaves the old image in place.
  FImages[size_t(Index)] = imgs.front();
  Change();
}
void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index, "ReplaceMasked");
  auto imgs = Split(NewImage, nullptr, MaskColor != clNone, MaskColor);
  if (imgs.empty()) return;
  FImages[size_t(Index)] = imgs.front();
  Change();
}
void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex, "Move");
  CheckIndex(NewIndex, "Move");
  TImage img = FImages[size_t(CurIndex)];
  FImages.erase(FImages.begin() + CurIndex);
  // NewIndex is the position after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
  FImages.insert(FImages.begin() + NewIndex, img);
  Change();
}

bool TCustomImageList::GetResource(const AnsiString& ResName, int AWidth, TColor MaskColor) {
  if (!FindResource(ResName, "BITMAP")) return false;
  TBitmap b;
  b.LoadFromResourceName(0, ResName);
  if (AWidth > 0) {
    // The fields are set directly, not through SetWidth and SetHeight, so resizing sends no
    // notification of its own before the new images are in.
    FWidth = AWidth;
    FHeight = b.Height();
    FImages.clear();
  }
  BeginUpdate();
  AddMasked(&b, MaskColor);
  EndUpdate();
  return true;
}
bool TCustomImageList::ResourceLoad(const AnsiString& ResName, TColor MaskColor) {
  return GetResource(ResName, 0, MaskColor);
}

HBITMAP TCustomImageList::MakeBitmap(const std::vector<uint32_t>& Pixels) const {
  return CreateBitmap(FWidth, FHeight, 1, 32, Pixels.data());
}

void TCustomImageList::DrawImage(HDC DC, int X, int Y, int Index, UINT Style, bool Enabled) {
  if (Index < 0 || Index >= Count()) return;
  const TImage& img = FImages[size_t(Index)];
  HDC mem = CreateCompatibleDC(DC);
  COLORREF oldText = ::SetTextColor(DC, 0), oldBk = ::SetBkColor(DC, 0xFFFFFF);
  // The mask as a monochrome-style bitmap: white = transparent.
  std::vector<uint32_t> maskPx(img.Pixels.size());
  for (size_t i = 0; i < maskPx.size(); ++i) maskPx[i] = img.Mask[i] ? 0xFFFFFFFFu : 0xFF000000u;
  if (Style & ILD_MASK) {
    HBITMAP m = MakeBitmap(maskPx);
    HGDIOBJ old = SelectObject(mem, m);
    BitBlt(DC, X, Y, FWidth, FHeight, mem, 0, 0, SRCCOPY);
    // The old bitmap is selected back first because GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(mem, old);
    DeleteObject(m);
  } else if (!Enabled) {
    // Disabled look: the dark pixels of the image (neither transparent nor white) embossed,
    // clBtnHighlight one pixel down and right, clBtnShadow in place. The ternary operation
    // 0xE20746 paints the brush where the source is white and keeps the rest, so the dark
    // pixels are the white ones here.
    std::vector<uint32_t> mono(img.Pixels.size());
    for (size_t i = 0; i < mono.size(); ++i)
      mono[i] = img.Mask[i] || (img.Pixels[i] & 0xFFFFFF) == 0xFFFFFF ? 0xFF000000u : 0xFFFFFFFFu;
    HBITMAP m = MakeBitmap(mono);
    HGDIOBJ old = SelectObject(mem, m);
    // System colour brushes belong to the system and are not deleted here.
    HGDIOBJ oldBrush = SelectObject(DC, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    BitBlt(DC, X + 1, Y + 1, FWidth, FHeight, mem, 0, 0, 0x00E20746);
    SelectObject(DC, GetSysColorBrush(COLOR_BTNSHADOW));
    // The shadow goes on second, so it covers the highlight where the two overlap.
    BitBlt(DC, X, Y, FWidth, FHeight, mem, 0, 0, 0x00E20746);
    SelectObject(DC, oldBrush);
    SelectObject(mem, old);
    DeleteObject(m);
  } else {
    bool fillBk = !(Style & ILD_TRANSPARENT) && FBkColor != clNone;
    if (fillBk) {
      HBRUSH b = CreateSolidBrush(ColorToRGB(FBkColor));
      TRect r = Bounds(X, Y, FWidth, FHeight);
      FillRect(DC, &r, b);
      DeleteObject(b);
    }
    // dst AND mask, then dst XOR image-with-black-where-transparent.
    HBITMAP m = MakeBitmap(maskPx);
    HGDIOBJ old = SelectObject(mem, m);
    // White mask pixels keep the destination and black ones clear it to 0. The XOR below then
    // leaves the destination where the image is black and gives the image's own colour where it
    // was cleared.
    BitBlt(DC, X, Y, FWidth, FHeight, mem, 0, 0, SRCAND);
    SelectObject(mem, old);
    DeleteObject(m);
    // A copy, because blackening the transparent pixels in place would change the stored image.
    std::vector<uint32_t> px = img.Pixels;
    for (size_t i = 0; i < px.size(); ++i)
      if (img.Mask[i]) px[i] = 0xFF000000u;
    HBITMAP c = MakeBitmap(px);
    old = SelectObject(mem, c);
    BitBlt(DC, X, Y, FWidth, FHeight, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteObject(c);
  }
  ::SetTextColor(DC, oldText);
  ::SetBkColor(DC, oldBk);
  DeleteDC(mem);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  if (Index < 0 || Index >= Count()) return;
  // Masked is on by default and gives ILD_TRANSPARENT, so BkColor fills the background only when
  // Masked is off and the style is not dsTransparent. An image type of itMask wins over both.
  UINT style = AImageType == itMask                          ? ILD_MASK
               : (ADrawingStyle == dsTransparent || FMasked) ? ILD_TRANSPARENT
                                                             : ILD_NORMAL;
  DrawImage(Canvas->Handle(), X, Y, Index, style, Enabled);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  Image->SetSize(FWidth, FHeight);
  TCanvas* c = Image->Canvas();
  // The fill must come before the drawing, which leaves transparent pixels untouched.
  c->Brush()->SetColor(FBkColor == clNone ? clWhite : FBkColor);
  c->FillRect(TRect(0, 0, FWidth, FHeight));
  DrawImage(c->Handle(), 0, 0, Index, ILD_TRANSPARENT, true);
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  const TImage& img = FImages[size_t(Index)];
  std::vector<uint32_t> maskPx(img.Pixels.size());
  for (size_t i = 0; i < maskPx.size(); ++i) maskPx[i] = img.Mask[i] ? 0xFFFFFFFFu : 0xFF000000u;
  ICONINFO ii;
  ii.hbmColor = MakeBitmap(img.Pixels);
  ii.hbmMask = MakeBitmap(maskPx);
  // CreateIconIndirect copies both bitmaps, so they are deleted here afterwards.
  Image->SetHandle(CreateIconIndirect(&ii));
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
}

int ImageList_GetImageCount(HIMAGELIST List) { return List ? List->Count() : 0; }
BOOL ImageList_Draw(HIMAGELIST List, int Index, HDC DC, int X, int Y, UINT Style) {
  // A bad index or a null list is reported as 0, where DrawImage would just draw nothing.
  if (!List || Index < 0 || Index >= List->Count()) return 0;
  List->DrawImage(DC, X, Y, Index, Style, true);
  return 1;
}
BOOL ImageList_DrawEx(HIMAGELIST List, int Index, HDC DC, int X, int Y, int, int, COLORREF,
                      COLORREF, UINT Style) {
  // The size and the two colours are ignored; the image is drawn whole in the list's own colours.
  return ImageList_Draw(List, Index, DC, X, Y, Style);
}
BOOL ImageList_GetIconSize(HIMAGELIST List, int* CX, int* CY) {
  if (!List) return 0;
  // Either output pointer may be null when the caller wants one size only.
  if (CX) *CX = List->Width();
  if (CY) *CY = List->Height();
  return 1;
}
