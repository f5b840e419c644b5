// Report items, cells and the report cells: the tree, bounds and borders, drawing with custom
// draw, coordinate conversion, Assign and Clone, and the stream form.

#include "printing/engine/dxPSReportCells.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSEdgePatterns.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCellsStream.h"
#include "printing/engine/dxPSTextOut.h"

// The %s takes the short reason that the caller gives to Fail.
RESOURCESTRING(sdxReportCellsStreamError, "Report cells cannot be read: %s")

IMPLEMENT_CLASS_FACTORY(TdxReportItem, TPersistent)
IMPLEMENT_CLASS_FACTORY(TdxReportVisualItem, TdxReportItem)
IMPLEMENT_CLASS_FACTORY(TdxReportCell, TdxReportVisualItem)
IMPLEMENT_CLASS(TdxReportCells, TPersistent)
IMPLEMENT_CLASS(EdxReportCellsStream, Exception)
IMPLEMENT_CLASS_FACTORY(TdxPSCellBordersPainter, TObject)
IMPLEMENT_CLASS_FACTORY(TdxPSCell3DBordersPainter, TdxPSCellBordersPainter)

namespace {
// SaveToStream packs these into one integer, lowest byte first. The stream therefore begins with
// the letters in this order, and LoadFromStream can compare the raw bytes.
constexpr char StreamMagic[4] = {'D', 'X', 'R', 'C'};
// LoadFromStream accepts this number and no other. It has to change whenever a stored field, its
// order or its meaning does.
constexpr int StreamVersion = 1;
// ReadItemClass refuses a longer name, so the name of any class that is to be stored must fit.
constexpr size_t MaxClassNameLength = 63;
// The smallest stored item: its class name's length and the visual item's seven integers.
constexpr size_t MinItemBytes = 4 + 7 * 4;
} // namespace

// Has to run before a report is loaded, since ReadItemClass finds classes by their stored names
// and fails on one it cannot find. A new item class that can be stored must be registered as well.
// The abstract bases are left out, as no stored item is of their class.
void RegisterReportItemClasses() {
  RegisterClasses({TdxReportCell::StaticClass(), TdxReportCellBox::StaticClass(),
                   TdxReportCellString::StaticClass(), TdxReportCellCheck::StaticClass(),
                   TdxReportCellCheckImage::StaticClass(), TdxReportCellImage::StaticClass(),
                   TdxReportCellGraphic::StaticClass(), TdxExpandButtonDataItem::StaticClass()});
  // The pictures data items may hold.
  RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TJPEGImage::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// Stream codec

void TdxReportStreamWriter::WriteInt(int Value) {
  // The shifts fix the byte order, lowest first, whatever the machine's own order is. 258 becomes
  // 02 01 00 00, and -1 becomes four FF bytes because the conversion to unsigned keeps its bits.
  const auto v = uint32_t(Value);
  const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                         char((v >> 24) & 0xFF)};
  FBytes.append(bytes, 4);
}

// The length comes first and no terminator follows, so a text may hold zero bytes. "AB" takes six
// bytes: four for the length and two for the letters.
void TdxReportStreamWriter::WriteString(const AnsiString& Value) {
  WriteInt(int(Value.size()));
  FBytes += Value;
}

// Does not return, and the checks in this file rely on that: they call it and simply go on with
// the value they tested. It needs no reader object, so LoadFromStream can also use it before it
// has one.
void TdxReportStreamReader::Fail(const char* Why) {
  throw EdxReportCellsStream(Format(LoadResString(&sdxReportCellsStreamError), {Why}));
}

int TdxReportStreamReader::ReadInt() {
  if (Remaining() < 4) Fail("the stream ends early");
  // Bytes are taken as unsigned because a plain char of FF could be sign-extended and set all the
  // higher bits of the result.
  const auto* p = reinterpret_cast<const unsigned char*>(FData + FPos);
  FPos += 4;
  return int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool TdxReportStreamReader::ReadBool() {
  const int v = ReadInt();
  // A value other than 0 or 1 shows that reading has lost its place, so it is refused and not
  // taken as true.
  if (v != 0 && v != 1) Fail("a flag is neither 0 nor 1");
  return v == 1;
}

AnsiString TdxReportStreamReader::ReadString(size_t MaxLength) {
  const int length = ReadInt();
  // The negative case is tested first, because -1 turned into size_t would be a huge length. Both
  // limits are checked before the string is made, so a damaged length cannot cause a large
  // allocation.
  if (length < 0 || size_t(length) > Remaining() || size_t(length) > MaxLength)
    Fail("a text is longer than the stream allows");
  AnsiString s(FData + FPos, size_t(length));
  FPos += size_t(length);
  return s;
}

int TdxReportStreamReader::ReadCount(size_t MinSize) {
  const int count = ReadInt();
  // Dividing what remains avoids the overflow that count times size could give. With 100 bytes
  // left and items of at least 32 bytes, 3 passes and 4 fails. The inner max keeps a zero MinSize
  // from dividing by zero.
  if (count < 0 || size_t(count) > Remaining() / std::max<size_t>(1, MinSize))
    Fail("a count is larger than the stream holds");
  return count;
}

void TdxReportStreamReader::EnterCell() {
  // Cells read their children by recursion, so this limit bounds the use of the stack. After a
  // failure the depth stays raised, which does no harm because the load is abandoned with its
  // reader.
  if (++FDepth > MaxDepth) Fail("cells are nested too deeply");
}

// ---------------------------------------------------------------------------------------------
// TdxReportItem

TdxReportItem::~TdxReportItem() { SetParent(nullptr); }

void TdxReportItem::SetParent(TdxReportCell* Value) {
  // Setting the same parent again changes nothing: the item keeps its place in the list and is not
  // added twice.
  if (FParent == Value) return;
  // Leaves the old list before joining the new one, so an item is never in two lists. RemoveItem
  // clears FParent and InsertItem sets it; if the insert throws, the item is left without a
  // parent.
  if (FParent) FParent->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

// Rebuilds the full form from the compact fields. Object and class share the one pointer
// FCreatorRef, so the kind alone tells how it may be cast back.
TdxReportItemCreator TdxReportItem::Creator() const {
  TdxReportItemCreator c;
  c.Kind = FCreatorKind;
  switch (FCreatorKind) {
  case TdxReportItemCreator::ckObject:
    c.Object = static_cast<TObject*>(const_cast<void*>(FCreatorRef));
    break;
  case TdxReportItemCreator::ckClass: c.Class = static_cast<TClass>(FCreatorRef); break;
  case TdxReportItemCreator::ckNumber: c.Number = FCreatorNumber; break;
  case TdxReportItemCreator::ckNone: break;
  }
  return c;
}

// Only what the kind names is kept: the full form holds nothing else for any kind made by its
// OfObject, OfClass and OfNumber.
void TdxReportItem::SetCreator(const TdxReportItemCreator& Value) {
  FCreatorKind = Value.Kind;
  switch (Value.Kind) {
  case TdxReportItemCreator::ckObject: FCreatorRef = Value.Object; break;
  case TdxReportItemCreator::ckClass: FCreatorRef = Value.Class; break;
  // FCreatorRef keeps its former value here. That has no effect, since Creator reads just the
  // field that the kind names.
  case TdxReportItemCreator::ckNumber: FCreatorNumber = Value.Number; break;
  case TdxReportItemCreator::ckNone: FCreatorRef = nullptr; break;
  }
}

// A data item keeps no link to its report and asks its cell, so the link never has to be updated
// on the items. Null when there is no parent.
TdxReportCells* TdxReportItem::GetReportCells() const {
  return FParent ? FParent->GetReportCells() : nullptr;
}

int TdxReportItem::GetIndex() const {
  // The index counts within one list: cells and data items of the same parent are numbered
  // separately, each from 0. Finding it searches the list.
  if (!FParent) return -1;
  return IsCell() ? FParent->IndexOfCell(static_cast<const TdxReportCell*>(this))
                  : FParent->IndexOfDataItem(this);
}

TdxReportCell* TdxReportItem::AsCell() {
  return IsCell() ? static_cast<TdxReportCell*>(this) : nullptr;
}

TdxReportItem* TdxReportItem::Clone(TdxReportCell* AParent) const {
  // Creates through the run-time class, so cloning through a base pointer still gives the full
  // type. The unique_ptr frees the copy if Assign throws. After release the copy belongs to
  // AParent, or to the caller when AParent is null, as for the backup in DrawDataItems.
  std::unique_ptr<TdxReportItem> item = TdxReportItemClass(ClassType()).Create(AParent);
  item->Assign(const_cast<TdxReportItem*>(this));
  return item.release();
}

TdxReportCell* TdxReportItem::GetTopLevelParent() const {
  TdxReportCells* cells = GetReportCells();
  return cells ? cells->GetTopLevelCell(this) : nullptr;
}

void TdxReportItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TdxReportItem*>(Source)) {
    // Parent and creator are not copied: the target stays where it is in its own tree.
    FData = item->FData;
    return;
  }
  TPersistent::Assign(Source);
}

void TdxReportItem::WriteData(TdxReportStreamWriter& Writer) const { Writer.WriteInt(FData); }

void TdxReportItem::ReadData(TdxReportStreamReader& Reader) { FData = Reader.ReadInt(); }

// The cell's lists hold the items; a cell keeps the parent link in step. Only TdxReportCell
// writes FParent.
void TdxReportCell::InsertItem(TdxReportItem* Item) {
  // AddCell also hands the report link down to the cell and everything below it. FParent is set
  // after the list has taken the item, so an exception here leaves no link to a cell that does not
  // hold it.
  if (Item->IsCell()) AddCell(static_cast<TdxReportCell*>(Item));
  else {
    auto* data = dynamic_cast<TAbstractdxReportCellData*>(Item);
    if (!data) throw EInvalidOperation("TdxReportCell::InsertItem: not a cell nor a data item");
    AddDataItem(data);
  }
  Item->FParent = this;
}

void TdxReportCell::RemoveItem(TdxReportItem* Item) {
  // An item of another cell is left alone. Without this test its parent link would be cleared
  // while it still stood in that cell's list.
  if (Item->FParent != this) return;
  // Compared as report items: a data item leaves its list from its base destructor, when it is
  // no longer of its own class (and no cell: a cell leaves from its own destructor, still a
  // cell). Only the item's own list is searched, from the end: a cell frees its children from
  // the last, so freeing a report of many rows stays linear.
  auto drop = [Item](auto& List) {
    const int index = List.LastIndexOf(Item);
    if (index >= 0) List.Delete(size_t(index));
  };
  if (Item->IsCell()) drop(FCells);
  else drop(FDataItems);
  Item->FParent = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TdxReportVisualItem

TdxReportVisualItem::TdxReportVisualItem(TdxReportCell* AParent)
    : TdxReportItem(AParent), FColor(ColorToRGB(clWhite)),
      FFormat(dxFormat::CellSidesMask | dxFormat::Transparent | dxFormat::Edge3DSoft) {}

void TdxReportVisualItem::SetLeft(int Value) {
  // Moves the item and keeps its width. With edges at 10 and 30, a Left of 50 gives 50 and 70;
  // Width() is read while the new rectangle is being built, before the old one is replaced.
  FBoundsRect = TRect(Value, FBoundsRect.Top, Value + Width(), FBoundsRect.Bottom);
}

void TdxReportVisualItem::SetTop(int Value) {
  FBoundsRect = TRect(FBoundsRect.Left, Value, FBoundsRect.Right, Value + Height());
}

// System colours are turned into RGB when set, so a report keeps its colours if the system scheme
// changes later, and the stored value passes the check in ReadData.
void TdxReportVisualItem::SetColor(TColor Value) { FColor = ColorToRGB(Value); }

// -1 stands for no font, and GetFont tests for exactly that value, so anything lower is brought up
// to it.
void TdxReportVisualItem::SetFontIndex(int Value) { FFontIndex = std::max(-1, Value); }

void TdxReportVisualItem::SetFormatBit(DWORD Mask, bool On) {
  // Mask may hold several bits, which are then all set or all cleared together.
  FFormat = On ? FFormat | Mask : FFormat & ~Mask;
}

void TdxReportVisualItem::SetCellSides(int Value) {
  // Bits outside the mask are dropped, so a wrong Value cannot switch other options that share the
  // same word.
  const DWORD sides = DWORD(Value) & dxFormat::CellSidesMask;
  if (sides == (FFormat & dxFormat::CellSidesMask)) return;
  FFormat = (FFormat & ~dxFormat::CellSidesMask) | sides;
}

// The item holds an index and the fonts belong to the report link. Null when no index is set or
// the item is not in a report with a link, so callers have to allow for it.
TFont* TdxReportVisualItem::GetFont() const {
  TdxReportCells* cells = GetReportCells();
  if (FFontIndex == -1 || !cells || !cells->ReportLink()) return nullptr;
  return cells->ReportLink()->ReportFont(FFontIndex);
}

// Null for an item outside a report or in one without a link. The code here then draws nothing and
// takes 1 as the line thickness.
TdxPSReportRenderer* TdxReportVisualItem::GetRenderer() const {
  TdxReportCells* cells = GetReportCells();
  return cells && cells->ReportLink() ? cells->ReportLink()->ReportRenderer() : nullptr;
}

int TdxReportVisualItem::GetLineThickness() const {
  TdxPSReportRenderer* renderer = GetRenderer();
  return renderer ? renderer->LineThickness() : 1;
}

TRect TdxReportVisualItem::GetAbsoluteRect() const {
  // Bounds are relative to the parent's top left corner, so the offsets of all ancestors are
  // added. An item at (5, 5) in a cell at (100, 20) under a root at (0, 0) starts at (105, 25).
  // The climb costs one step for each level.
  int x = Left(), y = Top();
  for (TdxReportCell* p = Parent(); p; p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  return TRect(x, y, x + Width(), y + Height());
}

void TdxReportVisualItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TdxReportVisualItem*>(Source)) {
    TdxReportItem::Assign(Source);
    FBoundsRect = item->FBoundsRect;
    FColor = item->FColor;
    SetBackgroundColor(item->GetBackgroundColor());
    SetBackgroundPatternClass(item->GetBackgroundPatternClass());
    FFontIndex = item->FFontIndex;
    // Copied whole and after the setters above, so whatever bits those may touch end as they are
    // in the source.
    FFormat = item->FFormat;
    return;
  }
  TdxReportItem::Assign(Source);
}

// The order of these fields is the stream format, and ReadData has to follow it exactly.
void TdxReportVisualItem::WriteData(TdxReportStreamWriter& Writer) const {
  TdxReportItem::WriteData(Writer);
  Writer.WriteInt(FBoundsRect.Left);
  Writer.WriteInt(FBoundsRect.Top);
  Writer.WriteInt(FBoundsRect.Right);
  Writer.WriteInt(FBoundsRect.Bottom);
  Writer.WriteInt(FColor);
  Writer.WriteInt(FFontIndex);
  // The bits are stored as they stand, so moving an option to another bit in dxFormat changes the
  // meaning of reports already saved.
  Writer.WriteInt(int(FFormat));
}

void TdxReportVisualItem::ReadData(TdxReportStreamReader& Reader) {
  TdxReportItem::ReadData(Reader);
  FBoundsRect.Left = Reader.ReadInt();
  FBoundsRect.Top = Reader.ReadInt();
  FBoundsRect.Right = Reader.ReadInt();
  FBoundsRect.Bottom = Reader.ReadInt();
  // SetColor stores RGB values, or clNone and clDefault, which have none.
  FColor = Reader.ReadInt();
  if ((FColor < 0 || FColor > 0xFFFFFF) && FColor != clNone && FColor != clDefault)
    Reader.Fail("a colour is not an RGB value");
  // Goes through the setter so that a stored value below -1 is read as no font.
  SetFontIndex(Reader.ReadInt());
  FFormat = DWORD(Reader.ReadInt());
}

void TdxReportVisualItem::ConvertCoords(int Numerator, int Denominator) {
  // Converts the four edges and not position and size, so that neighbours which share an edge
  // still share it after rounding. Halving 10..15 and 15..20 gives 5..8 and 8..10; converting the
  // widths on their own would make each 3 and the two would end at 11.
  FBoundsRect = TRect(MulDiv(FBoundsRect.Left, Numerator, Denominator),
                      MulDiv(FBoundsRect.Top, Numerator, Denominator),
                      MulDiv(FBoundsRect.Right, Numerator, Denominator),
                      MulDiv(FBoundsRect.Bottom, Numerator, Denominator));
}

void TdxReportVisualItem::DrawBackground(HDC DC) {
  const TRect r = GetBackgroundBounds(DC);
  TdxPSReportRenderer* renderer = GetRenderer();
  // The rectangle lies inside the borders, so on a very small item they can leave nothing to fill.
  if (r.IsEmpty() || !renderer) return;
  renderer->FillRectByPattern(DC, r, GetBackgroundPatternClass(), GetBackgroundColor(), FColor);
}

void TdxReportVisualItem::DrawBorders(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!renderer) return;
  TdxPSCellBordersPainter* painter = renderer->GetBordersPainter(GetBordersPainterClass());
  // The painter is obtained from the renderer and not freed here, so it may have served another
  // item before. It has to be pointed at this one before each Paint.
  InitBordersPainter(painter);
  painter->Paint(DC);
}

TRect TdxReportVisualItem::GetBackgroundBounds(HDC DC) const {
  return GetInnerBounds(DC, GetBounds());
}

namespace {
// Edges of the left and right sides run vertically.
int OrientationOf(TdxCellSide Side) { return Side == csLeft || Side == csRight ? 1 : 0; }

// The factory is asked for a printing or a screen form of the edge. An item without a renderer
// gets the screen form.
TdxPSEdgePatternItem* EdgeItemOf(const TdxReportVisualItem& Item, TdxCellSide Side) {
  TdxPSReportRenderer* renderer = Item.GetRenderer();
  return GetEdgePatternFactory()->GetItem(Item.GetBorderEdgeClass(Side),
                                          renderer && renderer->IsPrinting());
}
} // namespace

TBitmap* TdxReportVisualItem::GetBorderEdgeBitmap(TdxCellSide Side) const {
  TdxPSEdgePatternItem* item = EdgeItemOf(*this, Side);
  return item ? item->Bitmaps(OrientationOf(Side)) : nullptr;
}

HBRUSH TdxReportVisualItem::GetBorderEdgeBrush(TdxCellSide Side) const {
  TdxPSEdgePatternItem* item = EdgeItemOf(*this, Side);
  return item ? item->Brushes(OrientationOf(Side))->Handle() : HBRUSH();
}

TdxPSEdgePatternClass TdxReportVisualItem::GetBorderEdgeClass(TdxCellSide) const {
  return TdxPSEdgePatternClass::Of<TdxPSSolidEdgePattern>();
}

TRect TdxReportVisualItem::GetBorderEdgeBounds(TdxCellSide Side, const TRect& R) const {
  // The strip is cut from inside R, which the painter passes as the outer bounds. With one line of
  // thickness 4 and R from 0 to 100, the left edge covers 0 to 4 and the right 96 to 100. Each
  // strip runs the full length of its side, so two sides overlap at the corner they share.
  const int t = GetBorderEdgeThickness(Side) * GetLineThickness();
  TRect e = R;
  switch (Side) {
  case csLeft: e.Right = e.Left + t; break;
  case csTop: e.Bottom = e.Top + t; break;
  case csRight: e.Left = e.Right - t; break;
  case csBottom: e.Top = e.Bottom - t; break;
  }
  return e;
}

int TdxReportVisualItem::GetBorderEdgeSalient(TdxCellSide Side, bool Inner) const {
  const int t = GetBorderEdgeClass(Side) ? GetBorderEdgeThickness(Side) : 0;
  const bool leading = Side == csLeft || Side == csTop;
  // Splits an edge's thickness around the cell's boundary so that the borders of neighbours
  // coincide. For thickness 1 a left edge lies wholly outside (1 out, 0 in) and a right edge
  // wholly inside (0 out, 1 in): two cells that meet at 100 both draw 99 to 100. Thickness 3 gives
  // 2 out and 1 in on the left, 1 out and 2 in on the right.
  return leading != Inner ? t / 2 + 1 : (t - 1) / 2;
}

int TdxReportVisualItem::GetBorderEdgeThickness(TdxCellSide Side) const {
  TdxPSEdgePatternClass c = GetBorderEdgeClass(Side);
  if (!c) return 0;
  // The solid edge, every flat border's, registered with the factory from its start: its
  // thickness is known without a look-up.
  static const TdxPSEdgePatternClass solid = TdxPSEdgePatternClass::Of<TdxPSSolidEdgePattern>();
  static const int solidThickness = TdxPSSolidEdgePattern().Thickness();
  if (c == solid) return solidThickness;
  // A pattern class's thickness never changes: it is asked of the pattern factory once per class
  // and kept, where every cell asks it for each of its sides several times a page.
  thread_local std::vector<std::pair<TdxPSEdgePatternClass, int>> known;
  // Holds one entry for each pattern class met on this thread. Being thread_local, it needs no
  // lock for the search or the append.
  for (const auto& [pattern, thickness] : known)
    if (pattern == c) return thickness;
  // Raises for a class never registered, as the factory does; nothing is kept then.
  const int thickness = GetEdgePatternFactory()->Pattern(c).Thickness();
  known.emplace_back(c, thickness);
  return thickness;
}

// Returns a snapped copy for callers that hold a const rectangle; the pointer form it calls
// changes its argument in place.
TRect SnapToDevicePixels(HDC DC, const TRect& R) {
  TRect r = R;
  ::SnapToDevicePixels(DC, &r);
  return r;
}

TRect TdxReportVisualItem::GetInnerBounds(HDC DC, const TRect& R) const {
  // Starts from the outer bounds and goes in by the full thickness of each side that is drawn. For
  // R from 0 to 100 with four flat sides of thickness 1 and a line thickness of 1, the outer
  // bounds are -1 to 100 and the inner 0 to 99. A 3D side takes two lines, which gives 1 to 98.
  TRect r = GetOuterBounds(DC, R);
  const int lt = GetLineThickness();
  const int sides = CellSides();
  auto by = [&](TdxCellSide Side) {
    if (!(sides & CellSideBit(Side))) return 0;
    return Edge3D() ? 2 * lt : lt * GetBorderEdgeThickness(Side);
  };
  r = TRect(r.Left + by(csLeft), r.Top + by(csTop), r.Right - by(csRight), r.Bottom - by(csBottom));
  // Snapped again because the thicknesses just taken off are in report units and need not be whole
  // device pixels.
  return SnapToDevicePixels(DC, r);
}

TRect TdxReportVisualItem::GetOuterBounds(HDC DC, const TRect& R) const {
  TdxPSReportRenderer* renderer = GetRenderer();
  // The bounds are needed several times while one item is drawn, for the background as well as the
  // borders, so the renderer may still hold them for this item, device context and rectangle.
  if (renderer)
    if (const TRect* known = renderer->KnownOuterBounds(this, DC, R)) return *known;
  TRect r = R;
  const int lt = renderer ? renderer->LineThickness() : 1;
  const int sides = CellSides();
  auto by = [&](TdxCellSide Side) {
    if (!(sides & CellSideBit(Side))) return 0;
    // A 3D edge grows by one line on the left and top and by none on the right and bottom, the
    // same as a flat edge of thickness 1, so both kinds line up with their neighbours.
    if (Edge3D()) return Side == csLeft || Side == csTop ? lt : 0;
    return lt * GetBorderEdgeSalient(Side, false);
  };
  r = TRect(r.Left - by(csLeft), r.Top - by(csTop), r.Right + by(csRight), r.Bottom + by(csBottom));
  r = SnapToDevicePixels(DC, r);
  // Stored under the rectangle as it was passed in, not the snapped one, because that is what the
  // look-up above compares.
  if (renderer) renderer->KeepOuterBounds(this, DC, R, r);
  return r;
}

TdxPSCellBordersPainterClass TdxReportVisualItem::GetBordersPainterClass() const {
  if (Edge3D()) return TdxPSCellBordersPainterClass::Of<TdxPSCell3DBordersPainter>();
  return TdxPSCellBordersPainterClass::Of<TdxPSCellBordersPainter>();
}

void TdxReportVisualItem::InitBordersPainter(TdxPSCellBordersPainter* Painter) {
  Painter->SetItem(this);
}

TdxPSFillPatternClass TdxReportVisualItem::GetBackgroundPatternClass() const {
  return TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>();
}

TRect TdxReportVisualItem::GetBorderOuterBounds(HDC DC) const {
  return GetOuterBounds(DC, GetBounds());
}

// ---------------------------------------------------------------------------------------------
// Borders painters

TdxPSReportRenderer* TdxPSCellBordersPainter::GetRenderer() const {
  return FItem ? FItem->GetRenderer() : nullptr;
}

void TdxPSCellBordersPainter::Paint(HDC DC) {
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!FItem || !renderer) return;
  // Both painters start from the outer bounds, the same rectangle from which GetInnerBounds works
  // inwards, so the background begins where the edges end.
  const TRect outer = FItem->GetBorderOuterBounds(DC);
  const int sides = FItem->CellSides();
  TRect edges[4];
  int count = 0;
  for (TdxCellSide side : {csLeft, csTop, csRight, csBottom})
    if (sides & CellSideBit(side)) edges[count++] = FItem->GetBorderEdgeBounds(side, outer);
  // The drawn sides go to the renderer together, in one colour, so it does not matter that the
  // strips overlap at the corners. With no side drawn the count is 0.
  renderer->FillRectsSolid(DC, edges, count, renderer->BorderColor());
}

void TdxPSCell3DBordersPainter::Paint(HDC DC) {
  TdxReportVisualItem* item = GetItem();
  TdxPSReportRenderer* renderer = GetRenderer();
  if (!item || !renderer) return;
  // Two line thicknesses a side: the outer line lit on the left and top of a raised edge and
  // shaded on a sunken one, the inner line the same a tone softer (button face when soft).
  const bool sunken = item->Edge3DStyle() == cesSunken;
  const int lt = item->GetLineThickness();
  const TRect outer = item->GetBorderOuterBounds(DC);
  // One line thickness further in, this rectangle carries the second, softer line. Its strips
  // therefore never cover the outer line.
  const TRect inner(outer.Left + lt, outer.Top + lt, outer.Right - lt, outer.Bottom - lt);
  auto fill = [&](const TRect& R, TColor Color) {
    renderer->FillRectByPattern(DC, R, TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>(), Color,
                                Color);
  };
  // For a raised, soft edge the left and top are clBtnHighlight outside and clBtnFace inside,
  // while the right and bottom are cl3DDkShadow outside and clBtnShadow inside. A sunken edge
  // turns the light round.
  const TColor outerLit = sunken ? clBtnShadow : clBtnHighlight;
  const TColor outerDark = sunken ? clBtnHighlight : cl3DDkShadow;
  const TColor innerLit = item->Edge3DSoft() ? clBtnFace : (sunken ? cl3DDkShadow : cl3DLight);
  const TColor innerDark = sunken ? cl3DLight : clBtnShadow;
  const int sides = item->CellSides();
  // The order shows at the corners, where strips of different colours overlap: right is painted
  // after top and bottom after left, so the top right and bottom left corners take the colours of
  // the right and bottom sides.
  for (TdxCellSide side : {csLeft, csTop, csRight, csBottom}) {
    if (!(sides & CellSideBit(side))) continue;
    const bool lit = side == csLeft || side == csTop;
    TRect o = outer, i = inner;
    switch (side) {
    case csLeft:
      o.Right = o.Left + lt;
      i.Right = i.Left + lt;
      break;
    case csTop:
      o.Bottom = o.Top + lt;
      i.Bottom = i.Top + lt;
      break;
    case csRight:
      o.Left = o.Right - lt;
      i.Left = i.Right - lt;
      break;
    case csBottom:
      o.Top = o.Bottom - lt;
      i.Top = i.Bottom - lt;
      break;
    }
    fill(o, lit ? outerLit : outerDark);
    fill(i, lit ? innerLit : innerDark);
  }
}

// ---------------------------------------------------------------------------------------------
// TdxReportCell

TdxReportCell::TdxReportCell(TdxReportCell* AParent) : TdxReportVisualItem(AParent) {
  // Linked here, where the object already counts as a cell, because InsertItem chooses the list by
  // IsCell.
  SetParent(AParent);
}

void TdxReportCell::SetReportCells(TdxReportCells* Value) {
  // Each cell holds its own copy of this link, so the change has to reach the whole subtree. Data
  // items ask their cell and need no update.
  FReportCells = Value;
  for (int i = 0; i < GetCellCount(); ++i) GetCell(i)->SetReportCells(Value);
}

TdxReportCell::~TdxReportCell() {
  // Done before the children are freed, so the parent no longer lists a cell that is being taken
  // apart. The base destructor calls SetParent(nullptr) again and finds nothing left to do.
  SetParent(nullptr);
  ClearDataItems();
  ClearCells();
}

TdxReportCell* TdxReportCell::GetCell(int Index) const {
  if (Index < 0 || Index >= GetCellCount())
    throw EListError(::Format("List index out of bounds (%d)", {Index}));
  return FCells[size_t(Index)];
}

TAbstractdxReportCellData* TdxReportCell::GetDataItem(int Index) const {
  if (Index < 0 || Index >= GetDataItemCount())
    throw EListError(::Format("List index out of bounds (%d)", {Index}));
  return FDataItems[size_t(Index)];
}

int TdxReportCell::IndexOfCell(const TdxReportCell* Cell) const { return FCells.IndexOf(Cell); }

int TdxReportCell::IndexOfDataItem(const TdxReportItem* Item) const {
  return FDataItems.IndexOf(Item);
}

void TdxReportCell::AddCell(TdxReportCell* Cell) {
  FCells.Add(Cell);
  // A subtree that already points to the same report is not walked again.
  if (Cell->FReportCells != FReportCells) Cell->SetReportCells(FReportCells);
}

void TdxReportCell::AddDataItem(TAbstractdxReportCellData* Item) { FDataItems.Add(Item); }

void TdxReportCell::SetCellCapacity(int Value) {
  // A hint that saves regrowing the list. It does not change the number of cells, and zero or less
  // is ignored.
  if (Value > 0) FCells.Reserve(size_t(Value));
}

void TdxReportCell::SetDataItemCapacity(int Value) {
  if (Value > 0) FDataItems.Reserve(size_t(Value));
}

// The last child is taken off its list and freed until none is left: no search, and the list
// stays right whatever a child's destructor does.
void TdxReportCell::ClearCells() {
  while (GetCellCount() > 0) {
    TdxReportCell* child = FCells.Last();
    FCells.Delete(size_t(GetCellCount() - 1));
    // Cleared before the delete, so the child's destructor does not come back to this cell to be
    // removed from a list it has already left.
    child->FParent = nullptr;
    delete child;
  }
}

void TdxReportCell::ClearDataItems() {
  while (GetDataItemCount() > 0) {
    TAbstractdxReportCellData* item = FDataItems.Last();
    FDataItems.Delete(size_t(GetDataItemCount() - 1));
    item->FParent = nullptr;
    delete item;
  }
}

// Starts at (0, 0) because DrawItself has moved the window origin to the cell's corner before the
// cell draws.
TRect TdxReportCell::GetBounds() const { return TRect(0, 0, Width(), Height()); }

TRect TdxReportCell::GetBackgroundBounds(HDC DC) const { return GetInnerBounds(DC, GetBounds()); }

TRect TdxReportCell::GetBorderOuterBounds(HDC DC) const { return GetOuterBounds(DC, GetBounds()); }

void TdxReportCell::ConvertCoords(int Numerator, int Denominator) {
  // Each item and cell is held in its own parent's coordinates, so each is scaled once by the same
  // factor and the order of the steps has no effect on the result.
  for (int i = 0; i < GetDataItemCount(); ++i)
    GetDataItem(i)->ConvertCoords(Numerator, Denominator);
  for (int i = 0; i < GetCellCount(); ++i) GetCell(i)->ConvertCoords(Numerator, Denominator);
  TdxReportVisualItem::ConvertCoords(Numerator, Denominator);
}

void TdxReportCell::AssignVisualState(const TdxReportVisualItem& Source) {
  // Names the visual item's Assign explicitly. The virtual call would come to
  // TdxReportCell::Assign, which replaces the children as well.
  TdxReportVisualItem::Assign(const_cast<TdxReportVisualItem*>(&Source));
}

void TdxReportCell::CopyChildrenOf(const TdxReportCell& Source) {
  // Clone links the copy to this cell, which then owns it, so the returned pointer needs no
  // keeping. Data items keep their run-time class this way; child cells below are built as
  // TdxReportCell.
  for (int i = 0; i < Source.GetDataItemCount(); ++i) Source.GetDataItem(i)->Clone(this);
  for (int i = 0; i < Source.GetCellCount(); ++i) {
    const TdxReportCell* child = Source.GetCell(i);
    auto* copy = new TdxReportCell(this);
    copy->AssignVisualState(*child);
    copy->CopyChildrenOf(*child);
  }
}

void TdxReportCell::Assign(TPersistent* Source) {
  auto* cell = dynamic_cast<TdxReportCell*>(Source);
  // Must come before the clearing: a cell assigned to itself would otherwise free the children it
  // is about to copy.
  if (cell == this) return;
  if (cell) {
    ClearDataItems();
    ClearCells();
    AssignVisualState(*cell);
    CopyChildrenOf(*cell);
    return;
  }
  // A source that is not a cell gives its visual state or is refused by the base classes. The
  // children here stay as they are.
  TdxReportVisualItem::Assign(Source);
}

void TdxReportCell::DrawItself(HDC DC, const TRect& R, int DrawFlags, const TRect& UpdateRect) {
  (void)R;
  // Bit 1 of DrawFlags asks for the cell's own background and borders. Child cells are drawn after
  // them and data items last, so contents lie over the background.
  if (DrawFlags & 1) {
    if (HasBackground()) DrawBackground(DC);
    if (HasBorders()) DrawBorders(DC);
  }
  for (int i = 0; i < GetCellCount(); ++i) {
    TdxReportCell* child = GetCell(i);
    TRect overlap;
    const TRect absolute = child->GetAbsoluteRect();
    // UpdateRect is in absolute coordinates, hence the child's absolute rectangle. A child outside
    // it is skipped with everything below it, and so is one of zero width or height, since an
    // empty overlap counts as none.
    if (!IntersectRect(&overlap, &absolute, &UpdateRect)) continue;
    const int dx = child->Left(), dy = child->Top();
    const bool moved = dx != 0 || dy != 0;
    // Lowering the window origin by the child's position makes (0, 0) fall on the child's top left
    // corner. The shifts add up as the recursion goes down.
    if (moved) OffsetWindowOrgEx(DC, -dx, -dy, nullptr);
    // Shifts the origin back when the child is done, also when its drawing throws; otherwise
    // everything drawn later would be displaced.
    TScopeExit back([&] {
      if (moved) OffsetWindowOrgEx(DC, dx, dy, nullptr);
    });
    child->DrawItself(DC, TRect(0, 0, child->Width(), child->Height()), DrawFlags, UpdateRect);
  }
  if (GetDataItemCount() > 0) DrawDataItems(DC, UpdateRect, DrawFlags);
}

void TdxReportCell::DrawDataItems(HDC DC, const TRect& UpdateRect, int DrawFlags) {
  (void)UpdateRect;
  // Runs from the last to the first, so where items overlap the first one ends on top.
  for (int i = GetDataItemCount() - 1; i >= 0; --i) {
    TAbstractdxReportCellData* item = GetDataItem(i);
    TdxPSReportRenderer* renderer = item->GetRenderer();
    std::unique_ptr<TdxReportItem> backup;
    if (renderer && item->IsCustomDrawSupported()) {
      // Without a parent the copy is in no cell's list, so it is neither drawn nor counted and is
      // freed with the unique_ptr.
      backup.reset(item->Clone(nullptr));
      renderer->SaveCanvasForItem(DC, item);
    }
    if (!backup) {
      // Nothing of the item to put back afterwards (the cells of a printed page): no guard.
      if (!item->CustomDraw(DC)) item->Draw(DC, DrawFlags);
      continue;
    }
    // Whatever the handler changed on the item is undone, also when drawing fails.
    TScopeExit restore([&] {
      if (!backup) return;
      auto* saved = static_cast<TAbstractdxReportCellData*>(backup.get());
      // The handler may have selected a font of its own and set the index to -1. The font of the
      // saved index is then selected again, found through this cell because the backup has no
      // parent. This must precede the Assign below, which puts the old index back and would hide
      // the change.
      if (item->FontIndex() == -1) {
        TdxReportCells* cells = GetReportCells();
        TFont* font = cells && cells->ReportLink() && saved->FontIndex() != -1
                          ? cells->ReportLink()->ReportFont(saved->FontIndex())
                          : nullptr;
        if (font) {
          SelectObject(DC, font->Handle());
          SetTextColor(DC, ColorToRGB(font->Color()));
        }
      }
      item->Assign(saved);
      backup.reset();
      // Pairs with SaveCanvasForItem above.
      renderer->RestoreCanvas(DC);
    });
    if (!item->CustomDraw(DC)) item->Draw(DC, DrawFlags);
  }
}

void TdxReportCell::WriteData(TdxReportStreamWriter& Writer) const {
  TdxReportVisualItem::WriteData(Writer);
  Writer.WriteInt(GetDataItemCount());
  for (int i = 0; i < GetDataItemCount(); ++i) {
    const TAbstractdxReportCellData* item = GetDataItem(i);
    // Each child is preceded by its class name so that ReadData knows what to create. A cell does
    // not write its own name; its parent does that, and a root needs none because its class is
    // fixed.
    Writer.WriteString(item->ClassType()->Name);
    item->WriteData(Writer);
  }
  Writer.WriteInt(GetCellCount());
  for (int i = 0; i < GetCellCount(); ++i) {
    const TdxReportCell* cell = GetCell(i);
    Writer.WriteString(cell->ClassType()->Name);
    cell->WriteData(Writer);
  }
}

namespace {
// The registered, constructible report item class of that name, a cell or not as asked.
TdxReportItemClass ReadItemClass(TdxReportStreamReader& Reader, bool Cell) {
  const AnsiString name = Reader.ReadString(MaxClassNameLength);
  TClass c = GetClass(name);
  // Also refuses a class that has no factory, such as an abstract one, which Create could not
  // build.
  if (!c || !c->InheritsFrom(TdxReportItem::StaticClass()) || !c->Factory)
    Reader.Fail("an item class is unknown");
  // A cell among the data items would be put by InsertItem into the other list, so the two kinds
  // must not be mixed.
  if (c->InheritsFrom(TdxReportCell::StaticClass()) != Cell)
    Reader.Fail("an item is in the wrong list");
  return TdxReportItemClass(c);
}
} // namespace

void TdxReportCell::ReadData(TdxReportStreamReader& Reader) {
  TdxReportVisualItem::ReadData(Reader);
  Reader.EnterCell();
  const int items = Reader.ReadCount(MinItemBytes);
  for (int i = 0; i < items; ++i) {
    TdxReportItemClass c = ReadItemClass(Reader, false);
    // Create links the new item to this cell, so release leaves no gap in ownership: if reading
    // the item fails, it is freed with the tree it already belongs to.
    c.Create(this).release()->ReadData(Reader); // owned by this cell from here
  }
  const int cells = Reader.ReadCount(MinItemBytes);
  // ReadCount has already held the number to what the remaining bytes could contain, so a damaged
  // count cannot reserve without limit.
  SetCellCapacity(cells);
  for (int i = 0; i < cells; ++i) {
    TdxReportItemClass c = ReadItemClass(Reader, true);
    c.Create(this).release()->ReadData(Reader);
  }
  Reader.LeaveCell();
}

// ---------------------------------------------------------------------------------------------
// TdxReportCells

TdxReportCells::TdxReportCells(IdxReportCellsLink* AReportLink)
    : FReportLink(AReportLink), FBorderColor(ColorToRGB(clBlack)),
      FExpandButtonBorderColor(ColorToRGB(clBlack)), FTreeLineColor(ColorToRGB(clGray)) {
  // The main root exists from the start, so FCells is used without a null test. Header, footer and
  // overlay stay null until they are asked for.
  FCells = MakeRoot(clWhite);
}

TdxReportCells::~TdxReportCells() = default;

std::unique_ptr<TdxReportCell> TdxReportCells::MakeRoot(TColor Color) {
  auto root = std::make_unique<TdxReportCell>(nullptr);
  // A root has no parent to take the link from, so it is set by hand. Cells added below receive it
  // through AddCell.
  root->SetReportCells(this);
  root->SetColor(Color);
  return root;
}

void TdxReportCells::SetBorderColor(TColor Value) { FBorderColor = ColorToRGB(Value); }

void TdxReportCells::SetExpandButtonBorderColor(TColor Value) {
  FExpandButtonBorderColor = ColorToRGB(Value);
}

void TdxReportCells::SetTreeLineColor(TColor Value) { FTreeLineColor = ColorToRGB(Value); }

// Asking creates the cell, and SaveToStream then stores it. GetFooterBounds tells whether there is
// a footer area without making one.
TdxReportCell* TdxReportCells::GetFooterCell() {
  if (!FFooterCell) FFooterCell = MakeRoot(clBtnFace);
  return FFooterCell.get();
}

TdxReportCell* TdxReportCells::GetHeaderCell() {
  if (!FHeaderCell) FHeaderCell = MakeRoot(clBtnFace);
  return FHeaderCell.get();
}

TdxReportCell* TdxReportCells::OverlayCell() {
  if (!FOverlayCell) FOverlayCell = MakeRoot(clWhite);
  return FOverlayCell.get();
}

TRect TdxReportCells::GetFooterBounds() const {
  return FFooterCell ? FFooterCell->BoundsRect() : TRect();
}

TRect TdxReportCells::GetHeaderBounds() const {
  return FHeaderCell ? FHeaderCell->BoundsRect() : TRect();
}

int TdxReportCells::GetHeight() const {
  // The overlay may reach below the main cells, so its direct children count too: a main height of
  // 500 and an overlay child ending at 620 give 620. GetWidth does the same to the right.
  int h = FCells->Height();
  if (FOverlayCell)
    for (int i = 0; i < FOverlayCell->GetCellCount(); ++i)
      h = std::max(h, FOverlayCell->GetCell(i)->GetAbsoluteRect().Bottom);
  return h;
}

int TdxReportCells::GetWidth() const {
  int w = FCells->Width();
  if (FOverlayCell)
    for (int i = 0; i < FOverlayCell->GetCellCount(); ++i)
      w = std::max(w, FOverlayCell->GetCell(i)->GetAbsoluteRect().Right);
  return w;
}

void TdxReportCells::ConvertCoords(int Numerator, int Denominator) {
  FCells->ConvertCoords(Numerator, Denominator);
  for (TdxReportCell* root : {FFooterCell.get(), FHeaderCell.get(), FOverlayCell.get()})
    if (root) root->ConvertCoords(Numerator, Denominator);
}

bool TdxReportCells::IsRoot(const TdxReportCell* Cell) const {
  return Cell == FCells.get() || Cell == FHeaderCell.get() || Cell == FFooterCell.get();
}

TdxReportCell* TdxReportCells::GetTopLevelCell(const TdxReportItem* Item) const {
  // Climbs from the item's parent to the cell that stands directly under a root. For text in a
  // cell inside a row inside a band of the main root, the answer is the band.
  TdxReportCell* cell = Item ? Item->Parent() : nullptr;
  while (cell && cell->Parent() && !IsRoot(cell->Parent())) cell = cell->Parent();
  return cell;
}

void TdxReportCells::DoProgress(double Percent) {
  if (FReportLink) FReportLink->ReportProgress(Percent);
}

void TdxReportCells::Assign(TPersistent* Source) {
  auto* cells = dynamic_cast<TdxReportCells*>(Source);
  if (!cells) {
    TPersistent::Assign(Source);
    return;
  }
  if (cells == this) return;
  // The report link is not taken over, so font indices copied with the cells are looked up through
  // this report's own link.
  FBorderColor = cells->FBorderColor;
  FBorderWidth = cells->FBorderWidth;
  FExpandButtonBorderColor = cells->FExpandButtonBorderColor;
  FTreeLineColor = cells->FTreeLineColor;
  FTreeLineStyle = cells->FTreeLineStyle;
  // The root is filled in place, so pointers to the root itself stay valid while pointers to its
  // former children do not.
  FCells->Assign(cells->FCells.get());
  if (cells->FHeaderCell) GetHeaderCell()->Assign(cells->FHeaderCell.get());
  if (cells->FFooterCell) GetFooterCell()->Assign(cells->FFooterCell.get());
}

void TdxReportCells::SaveToStream(TStream* Stream) const {
  // Everything is collected in memory and written in one go, so an exception while the cells are
  // being gathered leaves the target stream untouched.
  TdxReportStreamWriter w;
  w.WriteInt(int(uint32_t(Byte(StreamMagic[0])) | uint32_t(Byte(StreamMagic[1])) << 8 |
                 uint32_t(Byte(StreamMagic[2])) << 16 | uint32_t(Byte(StreamMagic[3])) << 24));
  w.WriteInt(StreamVersion);
  w.WriteInt(FBorderColor);
  w.WriteInt(FBorderWidth);
  w.WriteInt(FExpandButtonBorderColor);
  w.WriteInt(FTreeLineColor);
  w.WriteInt(FTreeLineStyle);
  FCells->WriteData(w);
  // A flag before each optional root says whether its data follows. LoadFromStream reads them in
  // this same order: header, footer, overlay.
  for (const TdxReportCell* root : {FHeaderCell.get(), FFooterCell.get(), FOverlayCell.get()}) {
    w.WriteBool(root != nullptr);
    if (root) root->WriteData(w);
  }
  Stream->WriteBuffer(w.Bytes().data(), Integer(w.Bytes().size()));
}

void TdxReportCells::LoadFromStream(TStream* Stream) {
  // All that is left from the current position is taken as the report, and bytes left over at the
  // end are an error. The report therefore has to be the last thing in its stream.
  const Int64 size = Stream->Size() - Stream->Position();
  // The limit of 256 MB is checked before the buffer is made and also keeps the size within an
  // Integer for ReadBuffer.
  if (size < 0 || size > Int64(256) * 1024 * 1024)
    TdxReportStreamReader::Fail("the stream is larger than a report");
  std::string bytes(size_t(size), '\0');
  if (size > 0) Stream->ReadBuffer(bytes.data(), Integer(size));
  TdxReportStreamReader r(bytes.data(), bytes.size());
  if (bytes.size() < 4 || std::memcmp(bytes.data(), StreamMagic, 4) != 0)
    TdxReportStreamReader::Fail("the stream holds no report cells");
  // Steps over the four magic bytes compared above.
  r.ReadInt();
  if (r.ReadInt() != StreamVersion) TdxReportStreamReader::Fail("the version is not known");
  // Everything is read into a tree of its own, which replaces this one only when complete.
  TdxReportCells read(FReportLink);
  read.SetBorderColor(r.ReadInt());
  read.FBorderWidth = r.ReadInt();
  read.SetExpandButtonBorderColor(r.ReadInt());
  read.SetTreeLineColor(r.ReadInt());
  const int style = r.ReadInt();
  // Checked before the cast, so no value outside the enumeration gets into the field.
  if (style != tlsSolid && style != tlsDot) TdxReportStreamReader::Fail("a line style is unknown");
  read.FTreeLineStyle = TdxTreeLineStyle(style);
  read.FCells->ReadData(r);
  if (r.ReadBool()) read.GetHeaderCell()->ReadData(r);
  if (r.ReadBool()) read.GetFooterCell()->ReadData(r);
  if (r.ReadBool()) read.OverlayCell()->ReadData(r);
  if (r.Remaining() != 0) TdxReportStreamReader::Fail("bytes follow the report cells");

  FBorderColor = read.FBorderColor;
  FBorderWidth = read.FBorderWidth;
  FExpandButtonBorderColor = read.FExpandButtonBorderColor;
  FTreeLineColor = read.FTreeLineColor;
  FTreeLineStyle = read.FTreeLineStyle;
  // The swaps leave the former cells in the temporary, which frees them when the method returns.
  // Until this block nothing of this object has changed, so a failed load keeps the old report
  // whole.
  std::swap(FCells, read.FCells);
  std::swap(FHeaderCell, read.FHeaderCell);
  std::swap(FFooterCell, read.FFooterCell);
  std::swap(FOverlayCell, read.FOverlayCell);
  // The cells just taken over still point to the temporary, which is about to be destroyed, so
  // each tree is linked to this object first.
  for (TdxReportCell* root :
       {FCells.get(), FHeaderCell.get(), FFooterCell.get(), FOverlayCell.get()})
    if (root) root->SetReportCells(this);
}

// ---------------------------------------------------------------------------------------------
// Renderer: text through the text layout

void TdxPSReportRenderer::FillRectsSolid(HDC DC, const TRect* Rects, int Count, TColor Color) {
  for (int i = 0; i < Count; ++i)
    FillRectByPattern(DC, Rects[i], TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>(), Color,
                      Color);
}

void TdxPSReportRenderer::DrawTextEx(HDC DC, const TRect& R, int Indent, TFont* Font,
                                     const AnsiString& Text, DWORD Flags) {
  // dxTextOut takes a rectangle it may change, so it gets a copy.
  TRect r = R;
  // Indent comes in report units and is turned into whole pixels here; the max keeps a zero pixel
  // size from dividing.
  dxTextOut(DC, Text, r, clDefault, Indent / std::max(1, PixelSize()), 0, 0, Font, Flags);
}

// A page drawn scaled (the preview at any zoom, a report scaled to fit) has fewer device pixels
// to the cell than the printed page, and the text's insets and the cell's borders are whole
// device pixels: the rectangle left to the text shrinks with the zoom, by one pixel more on every
// other row as the rows round, while the font's lines keep their height in report units. A text
// that fits its cell would then be cut at its foot (and its head) where the printed page shows
// it whole, and a wrapped one, laid out in whole lines only, would lose its last line. On such a
// page the text's rectangle is let out vertically until its lines fit, the text stays where it
// stood (centred, at the top or at the bottom), and the cell's own pixels inside its borders clip
// it. A text higher than the cell itself is cut as on the printed page.
void TdxPSReportRenderer::DrawCellText(HDC DC, const TRect& R, const TRect& Cell, int Indent,
                                       TFont* Font, const AnsiString& Text, DWORD Flags) {
  // Under MM_TEXT one unit is one pixel, so nothing is scaled. Text drawn without clipping is not
  // cut in any case, and text that is neither a single line nor wrapped has no line height to fit
  // here.
  if (!DC || IsPrinting() || GetMapMode(DC) == MM_TEXT || (Flags & dxtoNoClip) || R.IsEmpty() ||
      !(Flags & (dxtoSingleLine | dxtoWordBreak))) {
    DrawTextEx(DC, R, Indent, Font, Text, Flags);
    return;
  }
  // The lines the text takes at this scale, as they will be laid out in the rectangle's width,
  // with the insets when the flags have them.
  const int pixel = std::max(1, PixelSize());
  const int insets = (Flags & dxtoInset) ? 4 * pixel : 0;
  int lines;
  if (Flags & dxtoSingleLine) {
    lines = CalcFontLineHeight(DC, Font);
  } else {
    TRect m = R;
    // Measured without the whole-lines and ellipsis flags, since both may drop the very lines that
    // have to be counted.
    dxTextOut(DC, Text, m, clDefault, Indent / pixel, 0, 0, Font,
              (Flags & ~DWORD(dxtoWholeLinesOnly | dxtoEndEllipsis)) | dxtoCalcRect);
    // The measured height contains the insets, which are added again below, so they are taken off
    // to leave the lines alone.
    lines = m.Height() - insets;
  }
  if (lines <= 0 || lines > Cell.Height()) {
    DrawTextEx(DC, R, Indent, Font, Text, Flags);
    return;
  }
  // Room for the lines and both insets, with a device pixel to spare for the rounding of each.
  const int lack = lines + insets + 2 * pixel - R.Height();
  // With lines of 300, a pixel of 10 and insets of 40, the text needs 360; a rectangle 340 high
  // lacks 20. If centred it grows 10 up and 10 down, and an odd lack puts the extra unit below, so
  // the middle stays within one unit.
  TRect r = R;
  if (lack > 0) {
    switch (TdxTextAlignY((Flags & dxtoAlignYMask) >> dxtoAlignYShift)) {
    case taTop: r.Bottom += lack; break;
    case taBottom: r.Top -= lack; break;
    default: r.Top -= lack / 2; r.Bottom += lack - lack / 2;
    }
  }
  const int saved = SaveDC(DC);
  TScopeExit restore([&] { RestoreDC(DC, saved); });
  // Clips to the original R and not the enlarged rectangle: the extra height serves the layout
  // alone, and nothing is painted outside R. RestoreDC removes the clip again.
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  DrawTextEx(DC, r, Indent, Font, Text, Flags);
}

int TdxPSReportRenderer::CalcTextHeight(HDC DC, const AnsiString& Text, int Width, bool Multiline,
                                        TFont* Font) {
  // With dxtoCalcRect the text is measured into this rectangle and not drawn. The width is at
  // least 1, so a column of zero width still gives wrapping something to work with.
  TRect r(0, 0, std::max(1, Width), 0);
  const DWORD flags = dxtoCalcRect | (Multiline ? dxtoWordBreak : dxtoSingleLine);
  dxTextOut(DC, Text, r, clDefault, 0, 0, 0, Font, flags);
  return r.Height();
}

int TdxPSReportRenderer::CalcTextLineCount(HDC DC, const AnsiString& Text, int Width, TFont* Font) {
  TRect r(0, 0, std::max(1, Width), 0);
  // With dxtoReturnLineCount the answer is the function's result and not the rectangle.
  return dxTextOut(DC, Text, r, clDefault, 0, 0, 0, Font,
                   dxtoCalcRect | dxtoWordBreak | dxtoReturnLineCount);
}

int TdxPSReportRenderer::CalcTextWidth(HDC DC, const AnsiString& Text, TFont* Font) {
  TRect r(0, 0, 1, 0);
  dxTextOut(DC, Text, r, clDefault, 0, 0, 0, Font, dxtoCalcRect | dxtoSingleLine);
  // The rectangle starts one unit wide, so an empty text is answered with 0 directly and not from
  // the measurement.
  return Text.empty() ? 0 : r.Width();
}

int TdxPSReportRenderer::CalcFontLineHeight(HDC DC, TFont* Font) {
  // The sample has a capital and a descender. As a single line it does not wrap, so the width of 1
  // has no influence on the height.
  return CalcTextHeight(DC, "Wg", 1, false, Font);
}
