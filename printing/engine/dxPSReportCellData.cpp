// The data items: their flag-word options, bounds per layout, measuring and drawing through the
// renderer, Assign and their stream fields.

#include "printing/engine/dxPSReportCellData.h"

#include <algorithm>
#include <typeinfo>

#include "platform/classes/Classes.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSReportCellsStream.h"

// Holds the items a report cell is made of: boxes, texts, check boxes, pictures and expand
// buttons. Options sit as bit fields in one format word, read and set through small accessors.
// Drawing starts in Draw, which paints the background first and the borders last and takes its
// rectangles from the bounds methods; the renderer does the painting and supplies the scale.
// Derived classes narrow the image and text areas, and the inherited painting steps follow.
// Assign, WriteData and ReadData run the base class first, and each reader must take its fields in
// the order its writer put them.
IMPLEMENT_CLASS(TAbstractdxReportCellData, TdxReportVisualItem)
IMPLEMENT_CLASS_FACTORY(TdxReportCellBox, TAbstractdxReportCellData)
IMPLEMENT_CLASS(TdxReportCellText, TAbstractdxReportCellData)
IMPLEMENT_CLASS_FACTORY(TdxReportCellString, TdxReportCellText)
IMPLEMENT_CLASS_FACTORY(TdxReportCellImageContainer, TdxReportCellString)
IMPLEMENT_CLASS_FACTORY(TdxReportCellCheck, TdxReportCellImageContainer)
IMPLEMENT_CLASS_FACTORY(TdxReportCellCheckImage, TdxReportCellCheck)
IMPLEMENT_CLASS_FACTORY(TCustomdxReportCellImageContainer, TdxReportCellImageContainer)
IMPLEMENT_CLASS_FACTORY(TdxReportCellImage, TCustomdxReportCellImageContainer)
IMPLEMENT_CLASS_FACTORY(TdxReportCellGraphic, TCustomdxReportCellImageContainer)
IMPLEMENT_CLASS_FACTORY(TdxExpandButtonDataItem, TAbstractdxReportCellData)

namespace {
constexpr int SortMarkSize = 16; // screen pixels

// Clears the field under Mask, then puts Value in it. The final mask keeps a value that is too
// large from spilling into neighbouring options: with mask 0x70 and shift 4, value 9 becomes 0x90
// and is stored as 0x10.
DWORD WithField(DWORD Format, DWORD Mask, int Shift, int Value) {
  return (Format & ~Mask) | ((DWORD(Value) << Shift) & Mask);
}
// Gives the raw number of the field, which may lie past the last member of the enum it stands for.
// Several callers therefore cap it before the cast.
int FieldOf(DWORD Format, DWORD Mask, int Shift) { return int((Format & Mask) >> Shift); }

// The result always measures W by H, even when that is larger than Area. Width 5 in an area from
// 10 to 30 gives 17 to 22; width 25 gives 8 to 33, hanging over on both sides.
TRect Centred(const TRect& Area, int W, int H) {
  const int left = Area.Left + (Area.Width() - W) / 2;
  const int top = Area.Top + (Area.Height() - H) / 2;
  return TRect(left, top, left + W, top + H);
}

// Pictures in the stream: the class name and the graphic's own stream bytes.
constexpr size_t MaxGraphicClassName = 63;

void WriteGraphic(TdxReportStreamWriter& Writer, TGraphic* Graphic) {
  // A missing or empty picture is a lone empty name with no data string after it. ReadGraphic
  // stops at the same point; if the two differ, the fields behind the picture are read out of
  // place.
  if (!Graphic || Graphic->Empty()) {
    Writer.WriteString(AnsiString());
    return;
  }
  TMemoryStream bytes;
  Graphic->SaveToStream(&bytes);
  Writer.WriteString(Graphic->ClassType()->Name);
  Writer.WriteString(AnsiString(static_cast<const char*>(bytes.Memory()), size_t(bytes.Size())));
}

// Counterpart of WriteGraphic: null stands for no picture, otherwise the caller owns the new
// object. The class comes from the stream by name, so it is looked up and checked before anything
// is created.
std::unique_ptr<TGraphic> ReadGraphic(TdxReportStreamReader& Reader) {
  const AnsiString name = Reader.ReadString(MaxGraphicClassName);
  if (name.empty()) return nullptr;
  const AnsiString data = Reader.ReadString();
  TClass c = GetClass(name);
  // The null test must stay first, as the other two use the class. The lines below rely on Fail
  // not returning, since they create an object through c.
  if (!c || !c->InheritsFrom(TGraphic::StaticClass()) || !c->Factory)
    Reader.Fail("a picture class is unknown");
  std::unique_ptr<TGraphic> graphic = TGraphicClass(c).Create();
  TMemoryStream bytes;
  bytes.WriteBuffer(data.data(), Integer(data.size()));
  // Writing leaves the position at the end of the bytes, so without this step the picture would
  // load from nothing.
  bytes.SetPosition(0);
  try {
    graphic->LoadFromStream(&bytes);
  } catch (const Exception&) {
    // The picture's own decoder refused its bytes: the report cells are unreadable as a whole.
    Reader.Fail("a picture cannot be read");
  }
  return graphic;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TAbstractdxReportCellData

TAbstractdxReportCellData::TAbstractdxReportCellData(TdxReportCell* AParent)
    : TdxReportVisualItem(AParent) {
  // Or-ing into the present word keeps the options the base constructor has set; a plain
  // assignment would lose them.
  SetFormat(Format() | dxFormat::ClampTextLeft | dxFormat::ClampTextTop);
  SetParent(AParent);
}

// A stored number above taDistributeX is read as taDistributeX, so callers don't meet a value
// outside the enum.
TdxTextAlignX TAbstractdxReportCellData::TextAlignX() const {
  return TdxTextAlignX(std::min(
      FieldOf(Format(), dxFormat::TextAlignXMask, dxFormat::TextAlignXShift), int(taDistributeX)));
}

void TAbstractdxReportCellData::SetTextAlignX(TdxTextAlignX Value) {
  SetFormat(WithField(Format(), dxFormat::TextAlignXMask, dxFormat::TextAlignXShift, Value));
}

TdxTextAlignY TAbstractdxReportCellData::TextAlignY() const {
  return TdxTextAlignY(FieldOf(Format(), dxFormat::TextAlignYMask, dxFormat::TextAlignYShift));
}

void TAbstractdxReportCellData::SetTextAlignY(TdxTextAlignY Value) {
  SetFormat(WithField(Format(), dxFormat::TextAlignYMask, dxFormat::TextAlignYShift, Value));
}

TdxCellSortOrder TAbstractdxReportCellData::SortOrder() const {
  return TdxCellSortOrder(
      std::min(FieldOf(Format(), dxFormat::SortOrderMask, dxFormat::SortOrderShift), int(csoDown)));
}

void TAbstractdxReportCellData::SetSortOrder(TdxCellSortOrder Value) {
  SetFormat(WithField(Format(), dxFormat::SortOrderMask, dxFormat::SortOrderShift, Value));
}

// True means the renderer reports the item as drawn by custom code. Without a renderer, or when
// the report link doesn't support custom drawing for this item, the renderer's hook isn't called
// and the answer is false.
bool TAbstractdxReportCellData::CustomDraw(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  return renderer && IsCustomDrawSupported() && renderer->CustomDrawReportItem(DC, this);
}

// Packs the options into the word DrawCellText expects: horizontal alignment from bit 0, vertical
// from bit 4, a fixed part, and exactly one of 0x100 and 0x200. Horizontal 2, vertical 1, single
// line, no end ellipsis and both clamps give 0x12 + 0x35400 + 0x200 + 0xC0000 = 0xF5612. The parts
// must not share bits, because they are or-ed together.
DWORD TAbstractdxReportCellData::GetTextFlags() const {
  return DWORD(TextAlignX()) | DWORD(TextAlignY()) << 4 | 0x35400 |
         (Multiline() ? 0x100u : 0x200u) | (EndEllipsis() ? 0x800u : 0u) |
         (ClampTextLeft() ? 0x40000u : 0u) | (ClampTextTop() ? 0x80000u : 0u);
}

TRect TAbstractdxReportCellData::GetAbsoluteEffectiveBounds(HDC DC) const {
  TRect r = GetEffectiveBounds(DC);
  // Bounds are relative to the parent cell, so the origin of each cell up the chain is added. An
  // item at left 5 in a cell at 100, itself in a cell at 20, ends up at 125.
  for (TdxReportCell* p = Parent(); p; p = p->Parent()) OffsetRect(&r, p->Left(), p->Top());
  return r;
}

TRect TAbstractdxReportCellData::GetEffectiveBounds(HDC DC) const {
  return GetOuterBounds(DC, GetBounds());
}

// An item outside a cells collection, or in one without a report link, counts as not supported.
bool TAbstractdxReportCellData::IsCustomDrawSupported() {
  TdxReportCells* cells = GetReportCells();
  return cells && cells->ReportLink() && cells->ReportLink()->IsSupportedCustomDraw(this);
}

// R must be in the same absolute coordinates as the cell chain's origin. Rectangles that merely
// touch at an edge don't count as overlapping, because right and bottom are exclusive.
bool TAbstractdxReportCellData::IntersectsRect(HDC DC, const TRect& R) const {
  TRect overlap;
  const TRect r = GetAbsoluteEffectiveBounds(DC);
  return IntersectRect(&overlap, &r, &R);
}

// Converts screen pixels to the renderer's units. With 1440 units and 96 pixels per inch, 16
// pixels become 240. Without a renderer, or with a zero resolution that MulDiv couldn't divide by,
// the pixel value comes back unchanged.
int TAbstractdxReportCellData::ToReportUnits(int Value) const {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer || renderer->ScreenPixelsPerInch() == 0) return Value;
  return MulDiv(Value, renderer->UnitsPerInch(), renderer->ScreenPixelsPerInch());
}

int TAbstractdxReportCellData::PixelSize() const {
  TdxPSReportRenderer* renderer = GetRenderer();
  return renderer ? renderer->PixelSize() : 1;
}

// ---------------------------------------------------------------------------------------------
// Box and text

void TdxReportCellBox::Draw(HDC DC, int) {
  // The background goes first, since painted later it could cover the inner part of the edges.
  if (HasBackground()) DrawBackground(DC);
  if (HasBorders()) DrawBorders(DC);
}

TdxReportCellText::TdxReportCellText(TdxReportCell* AParent) : TAbstractdxReportCellData(AParent) {
  SetTextAlignY(taCenterY);
}

void TdxReportCellText::Assign(TPersistent* Source) {
  TAbstractdxReportCellData::Assign(Source);
  if (auto* text = dynamic_cast<TdxReportCellText*>(Source)) {
    SetText(text->GetText());
    FIndent = text->FIndent;
  }
}

void TdxReportCellText::WriteData(TdxReportStreamWriter& Writer) const {
  TAbstractdxReportCellData::WriteData(Writer);
  // ReadData below takes indent and text in this same order; a field added to one must be added to
  // the other at the same place.
  Writer.WriteInt(FIndent);
  Writer.WriteString(GetText());
}

void TdxReportCellText::ReadData(TdxReportStreamReader& Reader) {
  TAbstractdxReportCellData::ReadData(Reader);
  FIndent = Reader.ReadInt();
  SetText(Reader.ReadString());
}

namespace {
// A string cell of the plain kind, the cells of a report's tables: no background, no sort mark,
// flat edges, and none of the item's drawing replaced by a class of its own. Its outer and
// inner bounds and its edges are found at once with the solid edge's thickness, which every
// side of it has, instead of through the item's look-ups side by side and the borders painter:
// what it draws, and in which order, is what the general road below draws for it (the bounds of
// GetOuterBounds and GetInnerBounds, the edges of GetBorderEdgeBounds, the text through
// DrawCellText, then the edges in the border colour). False for any other cell.
bool DrawPlainString(TdxReportCellText& Item, HDC DC, TdxPSReportRenderer& Renderer) {
  // The exact type is compared, not the ancestry: image containers and check boxes are string
  // cells too, but they paint more than text and must take the general road.
  if (typeid(Item) != typeid(TdxReportCellString) || Item.HasBackground() || Item.HasSortMark() ||
      Item.Edge3D())
    return false;
  const int sides = Item.CellSides();
  auto has = [&](TdxCellSide Side) { return (sides & CellSideBit(Side)) != 0; };
  const int lt = Renderer.LineThickness();
  // The left side's thickness serves for all four. A cell without sides needs no look-up and uses
  // 0.
  const int t = sides ? Item.GetBorderEdgeThickness(csLeft) : 0;
  // Splits an edge around the cell's boundary: lead lies outside the left or top, trail outside
  // the right or bottom. With line thickness 10 and t = 3, lead is 20, trail 10 and edge 30, so a
  // left boundary at 100 has its edge from 80 to 110 and a right boundary at 200 from 180 to 210.
  const int lead = lt * (t / 2 + 1), trail = lt * ((t - 1) / 2), edge = lt * t;
  const TRect bounds = Item.GetBounds();
  // Only sides that are present push the rectangle outwards. It is snapped before the inner bounds
  // and the edges are worked out, so both start from the same device pixels.
  const TRect outer = SnapToDevicePixels(DC, TRect(bounds.Left - (has(csLeft) ? lead : 0),
                                                   bounds.Top - (has(csTop) ? lead : 0),
                                                   bounds.Right + (has(csRight) ? trail : 0),
                                                   bounds.Bottom + (has(csBottom) ? trail : 0)));
  // The cast is valid only because the type test above let nothing but TdxReportCellString
  // through.
  const AnsiString& text = static_cast<const TdxReportCellString&>(Item).Text();
  if (!text.empty()) {
    const TRect inner = SnapToDevicePixels(DC, TRect(outer.Left + (has(csLeft) ? edge : 0),
                                                     outer.Top + (has(csTop) ? edge : 0),
                                                     outer.Right - (has(csRight) ? edge : 0),
                                                     outer.Bottom - (has(csBottom) ? edge : 0)));
    // A cell narrower than its own edges has no inner area left; its text is skipped but its edges
    // are still drawn.
    if (!inner.IsEmpty())
      Renderer.DrawCellText(DC, inner, bounds, Item.Indent(), Item.GetFont(), text,
                            Item.GetTextFlags());
  }
  // True tells Draw that the cell is finished, also when there was nothing to paint.
  if (!sides) return true;
  // Four sides at most, one rectangle each. Neighbouring edges overlap in the corners, which
  // doesn't show because all are filled with one solid colour.
  TRect edges[4];
  int count = 0;
  if (has(csLeft)) edges[count++] = TRect(outer.Left, outer.Top, outer.Left + edge, outer.Bottom);
  if (has(csTop)) edges[count++] = TRect(outer.Left, outer.Top, outer.Right, outer.Top + edge);
  if (has(csRight))
    edges[count++] = TRect(outer.Right - edge, outer.Top, outer.Right, outer.Bottom);
  if (has(csBottom))
    edges[count++] = TRect(outer.Left, outer.Bottom - edge, outer.Right, outer.Bottom);
  Renderer.FillRectsSolid(DC, edges, count, Renderer.BorderColor());
  return true;
}
} // namespace

// Tries the short road for plain string cells first. The others are painted in layers: background,
// text, sort mark and finally borders.
void TdxReportCellText::Draw(HDC DC, int) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (renderer && DrawPlainString(*this, DC, *renderer)) return;
  // The text's rectangle and the borders come from the same outer bounds: converted once.
  TdxPSReportRenderer::TOuterBoundsMemo previous;
  // The memo that was active before is kept, so that an enclosing item gets its own back when this
  // one ends.
  if (renderer) previous = renderer->BeginItemBounds(this);
  // Runs on every way out, also when a drawing step throws, so the renderer isn't left with a memo
  // for an item that is no longer being drawn.
  TScopeExit end([&] {
    if (renderer) renderer->EndItemBounds(previous);
  });
  if (HasBackground()) DrawBackground(DC);
  if (HasText()) DrawText(DC);
  if (HasSortMark()) DrawSortMark(DC);
  if (HasBorders()) DrawBorders(DC);
}

// The mark takes a strip at the right end of the background over its full height. If 16 pixels are
// 240 units and the background ends at 3000, the strip starts at 2760.
TRect TdxReportCellText::GetSortMarkBounds(HDC DC) const {
  TRect r = GetBackgroundBounds(DC);
  r.Left = r.Right - ToReportUnits(SortMarkSize);
  return r;
}

TRect TdxReportCellText::GetTextBounds(HDC DC) const {
  TRect r = GetBackgroundBounds(DC);
  // The text stops where the sort mark begins, so the two never share space.
  if (HasSortMark()) r.Right = GetSortMarkBounds(DC).Left;
  return r;
}

void TdxReportCellText::DrawText(HDC DC) {
  const TRect r = GetTextBounds(DC);
  TdxPSReportRenderer* renderer = GetRenderer();
  // Empty bounds are the normal way for a derived class to say there is no room for a text, as a
  // centred check box does.
  if (r.IsEmpty() || !renderer) return;
  renderer->DrawCellText(DC, r, GetBounds(), FIndent, GetFont(), GetText(), GetTextFlags());
}

void TdxReportCellText::DrawSortMark(HDC DC) {
  const TRect r = GetSortMarkBounds(DC);
  TdxPSReportRenderer* renderer = GetRenderer();
  if (r.IsEmpty() || !renderer) return;
  renderer->DrawSortMark(DC, r, SortOrder());
}

// The indent is taken off the width because wrapping happens in what is left. The renderer's
// measuring functions are called on its class, so this works without a renderer instance.
int TdxReportCellText::MeasureLineCount(HDC DC) {
  return TdxPSReportRenderer::CalcTextLineCount(DC, GetText(), Width() - FIndent, GetFont());
}

int TdxReportCellText::MeasureContentHeight(HDC DC) {
  const int h =
      TdxPSReportRenderer::CalcTextHeight(DC, GetText(), Width() - FIndent, Multiline(), GetFont());
  // A shown mark sets a floor of 16: a text 13 high measures 16 with the mark, and one 20 high
  // stays 20.
  return HasSortMark() ? std::max(h, SortMarkSize) : h;
}

int TdxReportCellText::MeasureFontHeight(HDC DC) {
  const int h = TdxPSReportRenderer::CalcFontLineHeight(DC, GetFont());
  return HasSortMark() ? std::max(h, SortMarkSize) : h;
}

int TdxReportCellText::MeasureContentWidth(HDC DC) {
  const int w =
      Multiline() ? Width() : TdxPSReportRenderer::CalcTextWidth(DC, GetText(), GetFont());
  return HasSortMark() ? w + SortMarkSize : w;
}

// ---------------------------------------------------------------------------------------------
// Image containers

TdxReportCellImageContainer::TdxReportCellImageContainer(TdxReportCell* AParent)
    : TdxReportCellString(AParent) {
  SetImageTransparent(true);
}

void TdxReportCellImageContainer::Assign(TPersistent* Source) {
  TdxReportCellString::Assign(Source);
  if (auto* container = dynamic_cast<TdxReportCellImageContainer*>(Source))
    SetImageTransparent(container->ImageTransparent());
}

// The picture and the text have separate backgrounds. Each is painted before its own content, and
// the borders come last, over both areas.
void TdxReportCellImageContainer::Draw(HDC DC, int) {
  if (HasImageBackground()) DrawImageBackground(DC);
  if (HasImage()) DrawImage(DC);
  if (HasTextBackground()) DrawTextBackground(DC);
  if (HasText()) DrawText(DC);
  if (HasSortMark()) DrawSortMark(DC);
  if (HasBorders()) DrawBorders(DC);
}

// The area a picture may use is the background without the sort mark's strip. Check boxes and
// pictures with a layout start from this rectangle and narrow it.
TRect TdxReportCellImageContainer::GetImageAreaBounds(HDC DC) const {
  TRect r = GetBackgroundBounds(DC);
  if (HasSortMark()) r.Right = GetSortMarkBounds(DC).Left;
  return r;
}

void TdxReportCellImageContainer::DrawImageBackground(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer) return;
  renderer->FillRectByPattern(DC, GetImageAreaBounds(DC), GetBackgroundPatternClass(),
                              GetBackgroundColor(), Color());
}

void TdxReportCellImageContainer::DrawTextBackground(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer) return;
  TRect r = GetTextBounds(DC);
  // Stretches the fill under the sort mark, whose strip both the text bounds and the image area
  // leave out; otherwise it would stay unpainted.
  if (HasSortMark()) r.Right = GetSortMarkBounds(DC).Right;
  renderer->FillRectByPattern(DC, r, GetBackgroundPatternClass(), GetBackgroundColor(), Color());
}

// ---------------------------------------------------------------------------------------------
// Check box

TdxReportCellCheck::TdxReportCellCheck(TdxReportCell* AParent)
    : TdxReportCellImageContainer(AParent) {
  SetFormat(Format() | dxFormat::FlatBorder | dxFormat::Enabled);
  // Written straight to the format word, starting from the word the line above has just set. A new
  // check box is therefore centred and drops any text until its position changes.
  SetFormat(WithField(Format(), dxFormat::CheckPosMask, dxFormat::CheckPosShift, ccpCenter));
}

TdxCheckPos TdxReportCellCheck::CheckPos() const {
  return TdxCheckPos(
      std::min(FieldOf(Format(), dxFormat::CheckPosMask, dxFormat::CheckPosShift), int(ccpRight)));
}

// Centring discards the text for good; moving the box back to a side doesn't bring it back. Since
// a new item starts centred, set the position before the text.
void TdxReportCellCheck::SetCheckPos(TdxCheckPos Value) {
  SetFormat(WithField(Format(), dxFormat::CheckPosMask, dxFormat::CheckPosShift, Value));
  if (Value == ccpCenter) TdxReportCellString::SetText(AnsiString());
}

void TdxReportCellCheck::SetText(const AnsiString& Value) {
  // A centred box leaves no room for a text.
  TdxReportCellString::SetText(CheckPos() == ccpCenter ? AnsiString() : Value);
}

// Disabled wins over checked, so a disabled box gives 2 whether ticked or not. The result also
// picks the glyph in TdxReportCellCheckImage.
int TdxReportCellCheck::GetState() const {
  if (!Enabled()) return 2;
  return Checked() ? 1 : 0;
}

TSize TdxReportCellCheck::GetImageSize() const {
  return TSize(ToReportUnits(CheckGlyphWidth()), ToReportUnits(CheckGlyphHeight()));
}

// Cuts a strip for the box at the chosen side, one pixel wider than the box on each side. With
// area 0 to 1000, pixel size 10 and box width 130, a left strip runs from 0 to 150 and the centred
// box from 10 to 140. A centred box keeps the whole area, and a zero size gives an empty one.
TRect TdxReportCellCheck::CheckAreaOf(const TRect& Area, TSize Size) const {
  if (Size.cx == 0 || Size.cy == 0) return TRect();
  TRect r = Area;
  const int p = PixelSize();
  switch (CheckPos()) {
  case ccpLeft: r.Right = r.Left + 2 * p + Size.cx; break;
  case ccpRight: r.Left = r.Right - 2 * p - Size.cx; break;
  default: break;
  }
  return r;
}

TRect TdxReportCellCheck::GetImageAreaBounds(HDC DC) const {
  return CheckAreaOf(TdxReportCellImageContainer::GetImageAreaBounds(DC), GetImageSize());
}

// The text gets what the check strip leaves over; the inherited bounds have already taken off the
// sort mark.
TRect TdxReportCellCheck::GetTextBounds(HDC DC) const {
  if (CheckPos() == ccpCenter) return TRect();
  TRect r = TdxReportCellText::GetTextBounds(DC);
  const TRect area = GetImageAreaBounds(DC);
  if (CheckPos() == ccpLeft) r.Left = area.Right;
  else r.Right = area.Left;
  return r;
}

TRect TdxReportCellCheck::GetCheckBounds(HDC DC) const {
  const TSize size = GetImageSize();
  // Snapping comes after centring, because halving the spare room can land between device pixels.
  return SnapToDevicePixels(DC, Centred(GetImageAreaBounds(DC), size.cx, size.cy));
}

void TdxReportCellCheck::DrawCheckBoxOrRadio(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  const TRect r = GetCheckBounds(DC);
  // A box wholly outside the clipping region isn't sent to the renderer at all.
  if (!renderer || !RectVisible(DC, &r)) return;
  if (IsRadio()) renderer->DrawRadio(DC, r, SystemDrawn(), FlatBorder(), Enabled(), Checked());
  else renderer->DrawCheckBox(DC, r, SystemDrawn(), FlatBorder(), Enabled(), Checked());
}

void TdxReportCellCheck::DrawCheck(HDC DC) { DrawCheckBoxOrRadio(DC); }

// Measured in screen pixels, unlike GetImageSize, with one pixel of room above and below. A glyph
// 13 high asks for 15, and a taller text decides instead.
int TdxReportCellCheck::MeasureContentHeight(HDC DC) {
  return std::max(CheckGlyphHeight() + 2, TdxReportCellText::MeasureContentHeight(DC));
}

int TdxReportCellCheck::MeasureContentWidth(HDC DC) {
  // A centred box carries no text, so only the glyph and its two pixels of margin count.
  if (CheckPos() == ccpCenter) return CheckGlyphWidth() + 2;
  return CheckGlyphWidth() + TdxReportCellText::MeasureContentWidth(DC) + 2;
}

// ---------------------------------------------------------------------------------------------
// Check box with its own glyphs

TdxReportCellCheckImage::TdxReportCellCheckImage(TdxReportCell* AParent)
    : TdxReportCellCheck(AParent) {}

TdxReportCellCheckImage::~TdxReportCellCheckImage() = default;

// Creates the bitmap on first use, so the result is never null but may be empty. HasGlyph tells
// whether there is something to draw without creating one.
TBitmap* TdxReportCellCheckImage::Glyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

// Null drops the glyph and returns the item to the standard box. Any other bitmap is assigned into
// the item's own object, and Value stays with the caller.
void TdxReportCellCheckImage::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FGlyph.reset();
    return;
  }
  Glyph()->Assign(Value);
}

bool TdxReportCellCheckImage::HasGlyph() const { return FGlyph && !FGlyph->Empty(); }

void TdxReportCellCheckImage::Assign(TPersistent* Source) {
  TdxReportCellCheck::Assign(Source);
  if (auto* check = dynamic_cast<TdxReportCellCheckImage*>(Source)) {
    SetGlyph(check->FGlyph.get());
    // The glyph strip is read by its count: a copy without it would draw the wrong glyph.
    FGlyphCount = check->FGlyphCount;
  }
}

void TdxReportCellCheckImage::WriteData(TdxReportStreamWriter& Writer) const {
  TdxReportCellCheck::WriteData(Writer);
  Writer.WriteInt(FGlyphCount);
  WriteGraphic(Writer, FGlyph.get());
}

void TdxReportCellCheckImage::ReadData(TdxReportStreamReader& Reader) {
  TdxReportCellCheck::ReadData(Reader);
  const int count = Reader.ReadInt();
  // The count divides the strip's width in GetImageSize and DrawGlyph, so zero must not get in.
  if (count < 1) Reader.Fail("a glyph count is below 1");
  FGlyphCount = count;
  std::unique_ptr<TGraphic> glyph = ReadGraphic(Reader);
  // A null glyph is valid and means none was stored. This test is what makes the static cast on
  // the next line correct.
  if (glyph && !dynamic_cast<TBitmap*>(glyph.get())) Reader.Fail("a glyph is not a bitmap");
  FGlyph.reset(static_cast<TBitmap*>(glyph.release()));
}

// The glyphs lie side by side in one bitmap, so one glyph is the strip's width divided by the
// count: 39 pixels with 3 glyphs gives 13. Without a glyph the standard box size applies.
TSize TdxReportCellCheckImage::GetImageSize() const {
  if (!HasGlyph()) return TdxReportCellCheck::GetImageSize();
  return TSize(ToReportUnits(FGlyph->Width() / FGlyphCount), ToReportUnits(FGlyph->Height()));
}

void TdxReportCellCheckImage::DrawCheck(HDC DC) {
  if (IsImageAssigned()) DrawGlyph(DC);
  else DrawCheckBoxOrRadio(DC);
}

void TdxReportCellCheckImage::DrawGlyph(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer || !HasGlyph()) return;
  // A strip may hold fewer glyphs than there are states. With 2 glyphs the disabled state 2 falls
  // back to glyph 1, and with a single glyph every state shows glyph 0.
  const int index = std::min(FGlyphCount - 1, GetState());
  const int w = FGlyph->Width() / FGlyphCount, h = FGlyph->Height();
  // The bitmap belongs to the renderer and is resized and overwritten here, so its content must be
  // used before anyone else asks for it.
  TBitmap* work = renderer->WorkBitmap();
  work->SetWidth(w);
  work->SetHeight(h);
  // Cuts one glyph out of the strip: index 2 at width 13 takes columns 26 to 39.
  work->Canvas()->CopyRect(TRect(0, 0, w, h), FGlyph->Canvas(),
                           TRect(index * w, 0, index * w + w, h));
  renderer->DrawGraphicEx(DC, GetCheckBounds(DC), GetBackgroundPatternClass(), GetBackgroundColor(),
                          Color(), true, true, work, -1, nullptr, GetImageAreaBounds(DC));
}

// ---------------------------------------------------------------------------------------------
// Pictures

TCustomdxReportCellImageContainer::TCustomdxReportCellImageContainer(TdxReportCell* AParent)
    : TdxReportCellImageContainer(AParent) {}

TCustomdxReportCellImageContainer::~TCustomdxReportCellImageContainer() = default;

// Null removes the picture. Otherwise the item assigns Value into a picture of its own, so the
// caller keeps ownership of Value.
void TCustomdxReportCellImageContainer::SetImage(TGraphic* Value) {
  if (!Value) {
    FImage.reset();
    return;
  }
  // Assigning needs a target of the same picture class, so the held object is replaced only when
  // the classes differ and reused otherwise.
  if (!FImage || FImage->ClassType() != Value->ClassType())
    FImage = TGraphicClass(Value->ClassType()).Create();
  FImage->Assign(Value);
  // Only a side that is still zero takes the picture's size; a width or height already set is
  // kept.
  if (Width() == 0) SetWidth(FImage->Width());
  if (Height() == 0) SetHeight(FImage->Height());
}

void TCustomdxReportCellImageContainer::Assign(TPersistent* Source) {
  TdxReportCellImageContainer::Assign(Source);
  if (auto* container = dynamic_cast<TCustomdxReportCellImageContainer*>(Source)) {
    // Copies the picture directly and not through SetImage, so a zero width or height isn't filled
    // in from it here.
    if (container->FImage) {
      if (!FImage || FImage->ClassType() != container->FImage->ClassType())
        FImage = TGraphicClass(container->FImage->ClassType()).Create();
      FImage->Assign(container->FImage.get());
    } else FImage.reset();
    FImageIndex = container->FImageIndex;
    // Both items then refer to the same image list; the list itself isn't duplicated.
    FImageList = container->FImageList;
  }
}

void TCustomdxReportCellImageContainer::WriteData(TdxReportStreamWriter& Writer) const {
  TdxReportCellImageContainer::WriteData(Writer);
  // Only the index goes to the stream, not the image list. After reading, the index has a meaning
  // only once the item has a list again.
  Writer.WriteInt(FImageIndex);
  WriteGraphic(Writer, FImage.get());
}

void TCustomdxReportCellImageContainer::ReadData(TdxReportStreamReader& Reader) {
  TdxReportCellImageContainer::ReadData(Reader);
  FImageIndex = Reader.ReadInt();
  FImage = ReadGraphic(Reader);
}

// In pixels. An image list goes before the item's own picture, and with neither the size is zero,
// which the layouts treat as no picture area.
TSize TCustomdxReportCellImageContainer::PictureSize() const {
  if (FImageList) return TSize(FImageList->Width(), FImageList->Height());
  if (FImage) return TSize(FImage->Width(), FImage->Height());
  return TSize(0, 0);
}

TSize TCustomdxReportCellImageContainer::GetImageSize() const {
  const TSize s = PictureSize();
  return TSize(ToReportUnits(s.cx), ToReportUnits(s.cy));
}

// Either a non-empty picture of its own or a valid index into the list is enough. A negative
// index, or one at or past the list's count, means no picture.
bool TCustomdxReportCellImageContainer::IsImageAssigned() const {
  if (FImage && !FImage->Empty()) return true;
  return FImageList && FImageIndex >= 0 && FImageIndex < FImageList->Count();
}

void TCustomdxReportCellImageContainer::DrawImage(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer) return;
  renderer->DrawGraphicEx(DC, GetImageBounds(DC), GetBackgroundPatternClass(), GetBackgroundColor(),
                          Color(), Transparent(), ImageTransparent(), FImage.get(), FImageIndex,
                          FImageList, GetImageAreaBounds(DC));
}

TdxReportCellImage::TdxReportCellImage(TdxReportCell* AParent)
    : TCustomdxReportCellImageContainer(AParent) {
  // Keeps the text clear of the picture's place even while there is no picture to show, so texts
  // in a column can line up.
  SetReserveImageSpace(true);
}

TdxImageLayout TdxReportCellImage::ImageLayout() const {
  return TdxImageLayout(
      std::min(FieldOf(Format(), dxFormat::ImageLayoutMask, dxFormat::ImageLayoutShift),
               int(ilImageCenter)));
}

void TdxReportCellImage::SetImageLayout(TdxImageLayout Value) {
  SetFormat(WithField(Format(), dxFormat::ImageLayoutMask, dxFormat::ImageLayoutShift, Value));
}

void TdxReportCellImage::Assign(TPersistent* Source) {
  TCustomdxReportCellImageContainer::Assign(Source);
  if (auto* image = dynamic_cast<TdxReportCellImage*>(Source)) {
    SetImageLayout(image->ImageLayout());
    SetReserveImageSpace(image->ReserveImageSpace());
  }
}

// Cuts a strip at the side the layout names, with one pixel of margin on both sides of the
// picture. With pixel size 10, a picture 200 high at the top takes 220. A centred picture keeps
// the whole area, and a zero size gives an empty rectangle.
TRect TdxReportCellImage::GetImageAreaBounds(HDC DC) const {
  const TSize s = GetImageSize();
  if (s.cx == 0 || s.cy == 0) return TRect();
  TRect r = TdxReportCellImageContainer::GetImageAreaBounds(DC);
  const int p = PixelSize();
  switch (ImageLayout()) {
  case ilImageLeft: r.Right = r.Left + 2 * p + s.cx; break;
  case ilImageTop: r.Bottom = r.Top + 2 * p + s.cy; break;
  case ilImageRight: r.Left = r.Right - 2 * p - s.cx; break;
  case ilImageBottom: r.Top = r.Bottom - 2 * p - s.cy; break;
  case ilImageCenter: break;
  }
  return r;
}

TRect TdxReportCellImage::GetImageBounds(HDC DC) const {
  const TSize s = GetImageSize();
  return Centred(GetImageAreaBounds(DC), s.cx, s.cy);
}

TRect TdxReportCellImage::GetTextBounds(HDC DC) const {
  TRect r = TdxReportCellText::GetTextBounds(DC);
  const TRect area = GetImageAreaBounds(DC);
  // The text keeps its full bounds if there is neither a picture nor reserved space, or if the
  // picture area is empty. This must come before the switch, which would otherwise cut the text at
  // the edges of an empty rectangle.
  if ((!HasImage() && !ReserveImageSpace()) || area.IsEmpty()) return r;
  switch (ImageLayout()) {
  case ilImageLeft: r.Left = area.Right; break;
  case ilImageTop: r.Top = area.Bottom; break;
  case ilImageRight: r.Right = area.Left; break;
  case ilImageBottom: r.Bottom = area.Top; break;
  // A centred picture leaves no place for a text, and the empty result makes DrawText return at
  // once.
  case ilImageCenter: return TRect();
  }
  return r;
}

// Above or below, picture and text add up; beside each other, the taller one decides. A picture 32
// high counts as 34 with its margin, so with a text 16 high the result is 50 for top and 34 for
// left. A centred picture ignores the text.
int TdxReportCellImage::MeasureContentHeight(HDC DC) {
  int picture = PictureSize().cy;
  if (picture != 0) picture += 2;
  switch (ImageLayout()) {
  case ilImageCenter: return picture;
  case ilImageTop:
  case ilImageBottom: return picture + TdxReportCellText::MeasureContentHeight(DC);
  default: return std::max(picture, TdxReportCellText::MeasureContentHeight(DC));
  }
}

// The mirror image of the height: left and right add picture and text, top and bottom take the
// wider one.
int TdxReportCellImage::MeasureContentWidth(HDC DC) {
  int picture = PictureSize().cx;
  if (picture != 0) picture += 2;
  switch (ImageLayout()) {
  case ilImageCenter: return picture;
  case ilImageTop:
  case ilImageBottom: return std::max(picture, TdxReportCellText::MeasureContentWidth(DC));
  default: return picture + TdxReportCellText::MeasureContentWidth(DC);
  }
}

TdxGraphicDrawMode TdxReportCellGraphic::DrawMode() const {
  return TdxGraphicDrawMode(
      std::min(FieldOf(Format(), dxFormat::DrawModeMask, dxFormat::DrawModeShift),
               int(gdmCenterAndStretchProportional)));
}

void TdxReportCellGraphic::SetDrawMode(TdxGraphicDrawMode Value) {
  SetFormat(WithField(Format(), dxFormat::DrawModeMask, dxFormat::DrawModeShift, Value));
}

void TdxReportCellGraphic::SetCenter(bool Value) {
  // False changes nothing, so this can't be used to switch centring off; that takes SetDrawMode.
  if (!Value) return;
  // An already centred proportional stretch stays one.
  const TdxGraphicDrawMode mode = DrawMode();
  const bool proportional =
      mode == gdmStretchProportional || mode == gdmCenterAndStretchProportional;
  // A proportional stretch gains centring, while every other mode, a plain stretch included,
  // becomes a plain centre.
  SetDrawMode(proportional ? gdmCenterAndStretchProportional : gdmCenter);
}

void TdxReportCellGraphic::SetProportional(bool Value) {
  // As in SetCenter, false leaves the mode as it is.
  if (!Value) return;
  // An already centred mode stays centred.
  const TdxGraphicDrawMode mode = DrawMode();
  const bool centred = mode == gdmCenter || mode == gdmCenterAndStretchProportional;
  SetDrawMode(centred ? gdmCenterAndStretchProportional : gdmStretchProportional);
}

void TdxReportCellGraphic::Assign(TPersistent* Source) {
  TCustomdxReportCellImageContainer::Assign(Source);
  if (auto* graphic = dynamic_cast<TdxReportCellGraphic*>(Source)) SetDrawMode(graphic->DrawMode());
}

TRect TdxReportCellGraphic::GetImageBounds(HDC DC) const {
  const TSize s = GetImageSize();
  // Beyond skipping an absent picture, this protects the divisions by the picture's sides below.
  if (s.cx == 0 || s.cy == 0) return TRect();
  const TRect a = GetImageAreaBounds(DC);
  switch (DrawMode()) {
  case gdmNone: return TRect(a.Left, a.Top, a.Left + s.cx, a.Top + s.cy);
  case gdmCenter: return Centred(a, s.cx, s.cy);
  case gdmStretch: return a;
  default: {
    int w, h;
    // Compares the shapes to find which side limits the picture. An area of 400 by 300 has ratio
    // 1.33: a picture of 200 by 100 has ratio 2, so the width decides and it becomes 400 by 200;
    // one of 100 by 200 has ratio 0.5 and becomes 150 by 300. Small pictures are enlarged too. The
    // height test comes first to keep the division off zero.
    if (a.Height() > 0 && double(a.Width()) / a.Height() >= double(s.cx) / s.cy) {
      h = a.Height();
      w = MulDiv(a.Height(), s.cx, s.cy);
    } else {
      w = a.Width();
      h = MulDiv(a.Width(), s.cy, s.cx);
    }
    if (DrawMode() == gdmCenterAndStretchProportional) return Centred(a, w, h);
    return TRect(a.Left, a.Top, a.Left + w, a.Top + h);
  }
  }
}

// ---------------------------------------------------------------------------------------------
// Expand button

TdxExpandButtonDataItem::TdxExpandButtonDataItem(TdxReportCell* AParent)
    : TAbstractdxReportCellData(AParent) {
  SetFormat(Format() | dxFormat::ButtonReserved | dxFormat::ButtonTransparent |
            dxFormat::ButtonBorder);
}

TdxTreeLineMode TdxExpandButtonDataItem::TreeLineMode() const {
  return TdxTreeLineMode(
      std::min(FieldOf(Format(), dxFormat::TreeLineModeMask, dxFormat::TreeLineModeShift),
               int(tlmBottomRightCorner)));
}

void TdxExpandButtonDataItem::SetTreeLineMode(TdxTreeLineMode Value) {
  SetFormat(WithField(Format(), dxFormat::TreeLineModeMask, dxFormat::TreeLineModeShift, Value));
}

void TdxExpandButtonDataItem::Assign(TPersistent* Source) {
  TAbstractdxReportCellData::Assign(Source);
  if (auto* button = dynamic_cast<TdxExpandButtonDataItem*>(Source)) {
    FButtonInteriorColor = button->FButtonInteriorColor;
    FButtonSize = button->FButtonSize;
  }
}

void TdxExpandButtonDataItem::WriteData(TdxReportStreamWriter& Writer) const {
  TAbstractdxReportCellData::WriteData(Writer);
  Writer.WriteInt(FButtonInteriorColor);
  Writer.WriteInt(FButtonSize);
}

void TdxExpandButtonDataItem::ReadData(TdxReportStreamReader& Reader) {
  TAbstractdxReportCellData::ReadData(Reader);
  FButtonInteriorColor = Reader.ReadInt();
  FButtonSize = Reader.ReadInt();
  if (FButtonSize < 0) Reader.Fail("a button size is negative");
}

// The button size is a length like the bounds, so it must be scaled by the same ratio or the
// button would no longer fit its cell.
void TdxExpandButtonDataItem::ConvertCoords(int Numerator, int Denominator) {
  TAbstractdxReportCellData::ConvertCoords(Numerator, Denominator);
  FButtonSize = MulDiv(FButtonSize, Numerator, Denominator);
}

void TdxExpandButtonDataItem::Draw(HDC DC, int) {
  if (HasBackground()) DrawBackground(DC);
  // Button and tree lines don't cover each other, because the line segments stop short of the
  // button's bounds.
  if (ShowButton()) DrawButton(DC);
  if (TreeLineMode() != tlmNone) DrawTreeLines(DC);
  if (HasBorders()) DrawBorders(DC);
}

// Rounds the size to a multiple of the line thickness, with an exact half going down. At thickness
// 10, 94 and 95 give 90 and 96 gives 100. The floor of 1 keeps the remainder from dividing by
// zero.
int TdxExpandButtonDataItem::GetButtonSize() const {
  const int l = std::max(1, GetLineThickness());
  const int r = FButtonSize % l;
  return FButtonSize - r + (r > l / 2 ? l : 0);
}

TRect TdxExpandButtonDataItem::GetButtonBounds(HDC DC) const {
  // The empty rectangle also tells TreeLineSegments to run the lines through the middle without a
  // gap.
  if (!ShowButton()) return TRect();
  const int size = GetButtonSize();
  TRect r = Centred(GetBounds(), size, size);
  // A negative size would turn the centred rectangle inside out; swapping the sides restores the
  // order left to right and top to bottom.
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return SnapToDevicePixels(DC, r);
}

void TdxExpandButtonDataItem::DrawButton(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  const TRect r = GetButtonBounds(DC);
  if (!renderer || !RectVisible(DC, &r)) return;
  TdxReportCells* cells = GetReportCells();
  // The border colour belongs to the whole cells collection; an item outside one uses black.
  renderer->DrawExpandButton(DC, r, FButtonInteriorColor,
                             cells ? cells->ExpandButtonBorderColor() : clBlack,
                             !ButtonTransparent(), ButtonShadow(), ButtonSoft3D(), Button3D(),
                             ButtonBorder(), ButtonExpanded());
}

namespace detail {
// A runs from the top to the middle, B from the middle to the right and C from the middle to the
// bottom. For bounds 0 to 100 both ways, thickness and pixel size 10 and no sides, x and y are 45:
// A is 45,0 to 55,50, B is 50,45 to 100,55 and C is 45,50 to 55,100.
TdxTreeLineSegments TreeLineSegments(const TRect& Bounds, int CellSides, int LineThickness,
                                     int PixelSize, const TRect& Button) {
  const int l = LineThickness;
  const int x = Bounds.Left + (Bounds.Width() / 2 - l / 2);
  const int y = Bounds.Top + (Bounds.Height() / 2 - l / 2);
  TdxTreeLineSegments s;
  s.A = TRect(x, Bounds.Top, x + PixelSize, Bounds.Bottom - Bounds.Height() / 2);
  // With a top side, A reaches one thickness further up, whereas B and C below stop one thickness
  // short of a right or bottom side.
  if (CellSides & CellSideBit(csTop)) s.A.Top -= l;
  s.B = TRect(Bounds.Left + Bounds.Width() / 2, y, Bounds.Right, y + PixelSize);
  if (CellSides & CellSideBit(csRight)) s.B.Right -= l;
  s.C = TRect(x, Bounds.Top + Bounds.Height() / 2, x + PixelSize, Bounds.Bottom);
  if (CellSides & CellSideBit(csBottom)) s.C.Bottom -= l;
  // Leaves a gap of one line thickness around the button. In the example above, a button from 30
  // to 70 ends A at 20 and starts B and C at 80.
  if (!Button.IsEmpty()) {
    s.A.Bottom = Button.Top - l;
    s.B.Left = Button.Right + l;
    s.C.Top = Button.Bottom + l;
  }
  return s;
}
} // namespace detail

void TdxExpandButtonDataItem::DrawTreeLines(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  TdxReportCells* cells = GetReportCells();
  if (!renderer || !cells) return;
  const detail::TdxTreeLineSegments s = detail::TreeLineSegments(
      GetBounds(), CellSides(), GetLineThickness(), PixelSize(), GetButtonBounds(DC));
  // Holds pointers into s, so s must live until the loop below has finished.
  std::vector<const TRect*> segments;
  // Chooses the segments by the directions that are joined: tlmTopRightCorner goes right and down,
  // tlmBottomRightCorner up and right, and tlmVertical leaves out the branch to the right.
  switch (TreeLineMode()) {
  case tlmVertical: segments = {&s.A, &s.C}; break;
  case tlmCross: segments = {&s.A, &s.B, &s.C}; break;
  case tlmTopRightCorner: segments = {&s.B, &s.C}; break;
  case tlmBottomRightCorner: segments = {&s.A, &s.B}; break;
  case tlmNone: break;
  }
  const TdxPSFillPatternClass pattern = cells->TreeLineStyle() == tlsSolid
                                            ? TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>()
                                            : TdxPSFillPatternClass::Of<TdxPSGray50FillPattern>();
  // A pattern that isn't solid also shows its background colour, so a transparent item, having
  // none of its own to give, uses the window colour.
  const TColor background = Transparent() ? clWindow : Color();
  for (const TRect* r : segments)
    if (RectVisible(DC, r))
      renderer->FillRectByPattern(DC, *r, pattern, background, cells->TreeLineColor());
}
