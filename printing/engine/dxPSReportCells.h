#pragma once
// The report-cell tree: what a report link builds and the engine paginates and renders.
//
// Ownership: TdxReportCells owns its root cells; a cell owns its child cells and its data items
// (it frees them, data items first, when it is freed). An item is created under its parent
// (the constructor inserts it) and freeing an item detaches it first, so `delete item` is always
// safe. An item without parent belongs to whoever made it.
//
// Coordinates: an item's bounds are relative to its parent cell's top-left corner; the link
// builds in screen pixels and converts once to report units (ConvertCoords).
//
// Options: every visual item keeps its options in one 32-bit flag word, Format; each setter
// changes only its own bits. The bits of the visual item are below; the data classes use more
// (some bit numbers mean different things in different classes: the class decides).
//
// Drawing goes through the report link's renderer (TdxPSReportRenderer), which the link hands
// to the report cells; the data items measure themselves with the same renderer's measuring
// operations on whatever DC they are given.
//
// Stream form (SaveToStream / LoadFromStream): "DXRC", an Int32 version, the report-wide
// colours, then the roots, each item as its class name and its own fields (pictures as their
// class name and bytes; an image list is a reference and is not stored). Item classes are found
// by name in the class registry, so a descendant class is registered (RegisterClass) to be read.
// Reading is bounded by the bytes present and leaves the report cells as they were on any error.
//
// Files: dxPSReportCells.cpp (items, cells, report cells, stream form), dxPSReportCellData.cpp
// (the data items).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Exceptions.h"
#include "printing/engine/dxPSGlbl.h"

class TBitmap;
class TFont;
class TGraphic;
class TCustomImageList;
class TStream;
class TdxReportCell;
class TdxReportCells;
class TdxReportVisualItem;
class TAbstractdxReportCellData;
class TdxPSReportRenderer;
class TdxPSCellBordersPainter;
class TdxPSFillPattern;
class TdxPSEdgePattern;
class TdxReportStreamReader;
class TdxReportStreamWriter;
using TdxPSFillPatternClass = TClassRef<TdxPSFillPattern>;
using TdxPSEdgePatternClass = TClassRef<TdxPSEdgePattern>;
using TdxPSCellBordersPainterClass = TClassRef<TdxPSCellBordersPainter>;

// A stream of report cells that cannot be read: short, corrupt or of another version.
DECLARE_EXCEPTION(EdxReportCellsStream, Exception)

enum TdxCellSide { csLeft, csTop, csRight, csBottom };
enum : int { csAllSides = 0xF };
// Bit of a side in a sides mask.
constexpr int CellSideBit(TdxCellSide Side) { return 1 << int(Side); }

enum TdxCellEdgeStyle { cesRaised, cesSunken };
enum TdxCheckPos { ccpLeft, ccpCenter, ccpRight };
enum TdxImageLayout { ilImageLeft, ilImageTop, ilImageRight, ilImageBottom, ilImageCenter };
enum TdxGraphicDrawMode {
  gdmNone,
  gdmCenter,
  gdmStretch,
  gdmStretchProportional,
  gdmCenterAndStretchProportional
};
enum TdxCellSortOrder { csoNone, csoUp, csoDown };
enum TdxTreeLineMode { tlmNone, tlmVertical, tlmCross, tlmTopRightCorner, tlmBottomRightCorner };
enum TdxTreeLineStyle { tlsSolid, tlsDot };

// The Format bits.
namespace dxFormat {
constexpr DWORD CellSidesMask = 0xF;
constexpr DWORD Transparent = 1u << 11;
constexpr DWORD Edge3D = 1u << 16;
constexpr DWORD Edge3DStyle = 1u << 17;
constexpr DWORD Edge3DSoft = 1u << 18;
// Text items.
constexpr int TextAlignXShift = 4, TextAlignYShift = 7, SortOrderShift = 22;
constexpr DWORD TextAlignXMask = 0x7u << TextAlignXShift;
constexpr DWORD TextAlignYMask = 0x3u << TextAlignYShift;
constexpr DWORD EndEllipsis = 1u << 9;
constexpr DWORD Multiline = 1u << 10;
constexpr DWORD SortOrderMask = 0x3u << SortOrderShift;
// Every data item.
constexpr DWORD ClampTextLeft = 1u << 20;
constexpr DWORD ClampTextTop = 1u << 21;
// Image containers.
constexpr DWORD ImageTransparent = 1u << 25;
constexpr DWORD ReserveImageSpace = 1u << 24;
constexpr int ImageLayoutShift = 28;
constexpr DWORD ImageLayoutMask = 0x7u << ImageLayoutShift;
constexpr int DrawModeShift = 4;
constexpr DWORD DrawModeMask = 0x7u << DrawModeShift;
// Check boxes.
constexpr DWORD FlatBorder = 1u << 12;
constexpr DWORD Checked = 1u << 13;
constexpr DWORD Enabled = 1u << 14;
constexpr DWORD SystemDrawn = 1u << 15;
constexpr DWORD IsRadio = 1u << 19;
constexpr int CheckPosShift = 26;
constexpr DWORD CheckPosMask = 0x3u << CheckPosShift;
// Expand buttons.
constexpr DWORD Button3D = 1u << 4;
constexpr DWORD ButtonSoft3D = 1u << 5;
constexpr DWORD ButtonShadow = 1u << 6;
constexpr DWORD ButtonExpanded = 1u << 7;
constexpr DWORD ButtonReserved = 1u << 8; // stored and copied; the drawing does not read it
constexpr DWORD ButtonTransparent = 1u << 9;
constexpr DWORD ButtonBorder = 1u << 10;
constexpr DWORD ShowButton = 1u << 12;
constexpr int TreeLineModeShift = 22;
constexpr DWORD TreeLineModeMask = 0x7u << TreeLineModeShift;
} // namespace dxFormat

// What the report cells need of the report link that built them: its renderer, its font pool,
// its custom-draw decision and its progress notification.
class IdxReportCellsLink {
public:
  virtual ~IdxReportCellsLink() = default;
  // Null while nothing is drawn.
  virtual TdxPSReportRenderer* ReportRenderer() = 0;
  // The pool font at Index; null when there is none.
  virtual TFont* ReportFont(int Index) = 0;
  virtual bool IsSupportedCustomDraw(TAbstractdxReportCellData* Item) = 0;
  virtual void ReportProgress(double Percent) = 0;
};

// What made a report item, tagged with its kind, so that the link that built the item tells an
// object from a class or a small number when it meets the item again (custom drawing). Kept
// with the item in memory only; a stream does not carry it. The item keeps it packed (its kind
// and one word for whichever of the three it is) and hands out this full form.
struct TdxReportItemCreator {
  enum TKind : unsigned char { ckNone, ckObject, ckClass, ckNumber };
  TKind Kind = ckNone;
  TObject* Object = nullptr;
  TClass Class = nullptr;
  int Number = 0;
  static TdxReportItemCreator OfObject(TObject* AObject) {
    TdxReportItemCreator c;
    if (AObject) c.Kind = ckObject;
    c.Object = AObject;
    return c;
  }
  static TdxReportItemCreator OfClass(TClass AClass) {
    TdxReportItemCreator c;
    if (AClass) c.Kind = ckClass;
    c.Class = AClass;
    return c;
  }
  static TdxReportItemCreator OfNumber(int ANumber) {
    TdxReportItemCreator c;
    c.Kind = ckNumber;
    c.Number = ANumber;
    return c;
  }
  bool IsObject() const { return Kind == ckObject; }
  bool IsClass(TClass AClass) const { return Kind == ckClass && Class == AClass; }
  bool IsNumber() const { return Kind == ckNumber; }
};

// ---------------------------------------------------------------------------------------------
class TdxReportItem : public TPersistent {
  DECLARE_CLASS(TdxReportItem, TPersistent)
public:
  using FactoryArg = TdxReportCell;
  // The constructors of TdxReportCell and TAbstractdxReportCellData insert the item into
  // AParent (when given): only there is its kind known.
  explicit TdxReportItem(TdxReportCell*) {}
  ~TdxReportItem() override;
  TdxReportItem(const TdxReportItem&) = delete;
  TdxReportItem& operator=(const TdxReportItem&) = delete;

  TdxReportCell* Parent() const { return FParent; }
  void SetParent(TdxReportCell* Value);
  int Data() const { return FData; }
  void SetData(int Value) { FData = Value; }
  TdxReportItemCreator Creator() const;
  void SetCreator(const TdxReportItemCreator& Value);
  virtual TdxReportCells* GetReportCells() const;
  virtual bool IsCell() const { return false; }
  // Position in the parent's cell list or data-item list; -1 without a parent.
  int GetIndex() const;
  TdxReportCell* AsCell();
  // A new item of this item's class under AParent, assigned from this one; freed when the
  // assignment fails.
  TdxReportItem* Clone(TdxReportCell* AParent) const;
  TdxReportCell* GetTopLevelParent() const;
  void Assign(TPersistent* Source) override;

  // Stream form: this item's own fields (the class name is written by the caller).
  virtual void WriteData(TdxReportStreamWriter& Writer) const;
  virtual void ReadData(TdxReportStreamReader& Reader);

private:
  friend class TdxReportCell; // keeps FParent in step with its lists
  TdxReportCell* FParent = nullptr;
  int FData = 0;
  // The creator, packed: a report holds several items a row, each with its creator.
  TdxReportItemCreator::TKind FCreatorKind = TdxReportItemCreator::ckNone;
  union {
    const void* FCreatorRef = nullptr; // the object or the class
    int FCreatorNumber;
  };
};
using TdxReportItemClass = TClassRef<TdxReportItem, TdxReportCell>;

// ---------------------------------------------------------------------------------------------
class TdxReportVisualItem : public TdxReportItem {
  DECLARE_CLASS(TdxReportVisualItem, TdxReportItem)
public:
  explicit TdxReportVisualItem(TdxReportCell* AParent);

  const TRect& BoundsRect() const { return FBoundsRect; }
  void SetBoundsRect(const TRect& Value) { FBoundsRect = Value; }
  int Left() const { return FBoundsRect.Left; }
  int Top() const { return FBoundsRect.Top; }
  int Width() const { return FBoundsRect.Width(); }
  int Height() const { return FBoundsRect.Height(); }
  void SetLeft(int Value);
  void SetTop(int Value);
  void SetWidth(int Value) { FBoundsRect.Right = FBoundsRect.Left + Value; }
  void SetHeight(int Value) { FBoundsRect.Bottom = FBoundsRect.Top + Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value); // stored as RGB
  int FontIndex() const { return FFontIndex; }
  void SetFontIndex(int Value); // below -1 stores -1
  DWORD Format() const { return FFormat; }
  void SetFormat(DWORD Value) { FFormat = Value; }
  void SetFormatBit(DWORD Mask, bool On);
  bool GetFormatBit(DWORD Mask) const { return (FFormat & Mask) != 0; }
  int CellSides() const { return int(FFormat & dxFormat::CellSidesMask); }
  void SetCellSides(int Value);
  bool Transparent() const { return GetFormatBit(dxFormat::Transparent); }
  void SetTransparent(bool Value) { SetFormatBit(dxFormat::Transparent, Value); }
  bool Edge3D() const { return GetFormatBit(dxFormat::Edge3D); }
  void SetEdge3D(bool Value) { SetFormatBit(dxFormat::Edge3D, Value); }
  TdxCellEdgeStyle Edge3DStyle() const {
    return GetFormatBit(dxFormat::Edge3DStyle) ? cesSunken : cesRaised;
  }
  void SetEdge3DStyle(TdxCellEdgeStyle Value) {
    SetFormatBit(dxFormat::Edge3DStyle, Value == cesSunken);
  }
  bool Edge3DSoft() const { return GetFormatBit(dxFormat::Edge3DSoft); }
  void SetEdge3DSoft(bool Value) { SetFormatBit(dxFormat::Edge3DSoft, Value); }

  // Null without report cells, without a link or for FontIndex -1.
  TFont* GetFont() const;
  TdxPSReportRenderer* GetRenderer() const;
  // Report units per drawn line; 1 without a renderer.
  int GetLineThickness() const;
  TRect GetAbsoluteRect() const;
  void Assign(TPersistent* Source) override;
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

  virtual void ConvertCoords(int Numerator, int Denominator);
  virtual void DrawBackground(HDC DC);
  virtual void DrawBorders(HDC DC);
  virtual TRect GetBackgroundBounds(HDC DC) const;
  virtual TBitmap* GetBorderEdgeBitmap(TdxCellSide Side) const;
  virtual HBRUSH GetBorderEdgeBrush(TdxCellSide Side) const;
  virtual TdxPSEdgePatternClass GetBorderEdgeClass(TdxCellSide Side) const;
  virtual TRect GetBorderEdgeBounds(TdxCellSide Side, const TRect& R) const;
  virtual int GetBorderEdgeSalient(TdxCellSide Side, bool Inner) const;
  virtual TRect GetBounds() const { return FBoundsRect; }
  virtual int GetBorderEdgeThickness(TdxCellSide Side) const;
  virtual TRect GetInnerBounds(HDC DC, const TRect& R) const;
  virtual TRect GetOuterBounds(HDC DC, const TRect& R) const;
  virtual TdxPSCellBordersPainterClass GetBordersPainterClass() const;
  virtual void InitBordersPainter(TdxPSCellBordersPainter* Painter);
  virtual TColor GetBackgroundColor() const { return FColor; }
  virtual TdxPSFillPatternClass GetBackgroundPatternClass() const;
  virtual void SetBackgroundColor(TColor) {}
  virtual void SetBackgroundPatternClass(TdxPSFillPatternClass) {}
  virtual bool HasBackground() const { return !Transparent(); }
  virtual bool HasBorders() const { return CellSides() != 0; }
  virtual TRect GetBorderOuterBounds(HDC DC) const;

private:
  TRect FBoundsRect;
  TColor FColor;
  int FFontIndex = -1;
  DWORD FFormat;
};

// R with both corners snapped to whole device pixels of DC.
TRect SnapToDevicePixels(HDC DC, const TRect& R);

// ---------------------------------------------------------------------------------------------
// The pointers of a cell's child cells or of its data items, in order: 16 bytes in the cell, a
// single item held in place and more in an array of exactly the capacity reserved (doubling
// when full), freed when the list empties. A report has two cells and several data items a row,
// most cells with one child or a handful of items.
template <class T> class TdxReportItemList {
public:
  TdxReportItemList() = default;
  ~TdxReportItemList() { Release(); }
  TdxReportItemList(const TdxReportItemList&) = delete;
  TdxReportItemList& operator=(const TdxReportItemList&) = delete;

  int Count() const { return int(FCount); }
  T* operator[](size_t Index) const { return Items()[Index]; }
  T* const* begin() const { return Items(); }
  T* const* end() const { return Items() + FCount; }
  T* Last() const { return Items()[FCount - 1]; }
  void Add(T* Item) {
    if (FCount == FCapacity) Grow(FCapacity < 4 ? 4 : size_t(FCapacity) * 2);
    Items()[FCount++] = Item;
  }
  // Room for Capacity items in all.
  void Reserve(size_t Capacity) {
    if (Capacity > FCapacity) Grow(Capacity);
  }
  // Removes the entry at Index, keeping the order; the last one leaving frees the array.
  void Delete(size_t Index) {
    T** items = Items();
    for (size_t i = Index + 1; i < FCount; ++i) items[i - 1] = items[i];
    if (--FCount == 0) Release();
  }
  // Index of Item searched from the end; -1 when absent.
  int LastIndexOf(const void* Item) const {
    for (size_t i = FCount; i-- > 0;)
      if (Items()[i] == Item) return int(i);
    return -1;
  }
  int IndexOf(const void* Item) const {
    for (size_t i = 0; i < FCount; ++i)
      if (Items()[i] == Item) return int(i);
    return -1;
  }

private:
  bool OnHeap() const { return FCapacity > 1; }
  T** Items() { return OnHeap() ? FArray : &FOne; }
  T* const* Items() const { return OnHeap() ? FArray : &FOne; }
  void Grow(size_t Capacity) {
    if (Capacity > UINT32_MAX) throw EOutOfMemory("Too many report items in one cell");
    T** array = new T*[Capacity];
    std::copy(Items(), Items() + FCount, array);
    if (OnHeap()) delete[] FArray;
    FArray = array;
    FCapacity = uint32_t(Capacity);
  }
  void Release() {
    if (OnHeap()) delete[] FArray;
    FOne = nullptr;
    FCount = 0;
    FCapacity = 1;
  }

  union {
    T* FOne = nullptr; // while the capacity is 1
    T** FArray;
  };
  uint32_t FCount = 0, FCapacity = 1;
};

// ---------------------------------------------------------------------------------------------
class TdxReportCell : public TdxReportVisualItem {
  DECLARE_CLASS(TdxReportCell, TdxReportVisualItem)
public:
  explicit TdxReportCell(TdxReportCell* AParent);
  ~TdxReportCell() override;

  TdxReportCells* GetReportCells() const override { return FReportCells; }
  // This cell's and every descendant cell's.
  void SetReportCells(TdxReportCells* Value);
  bool IsCell() const override { return true; }

  int GetCellCount() const { return FCells.Count(); }
  TdxReportCell* GetCell(int Index) const; // EListError when out of range
  int GetDataItemCount() const { return FDataItems.Count(); }
  TAbstractdxReportCellData* GetDataItem(int Index) const; // EListError when out of range
  int IndexOfCell(const TdxReportCell* Cell) const;
  int IndexOfDataItem(const TdxReportItem* Item) const;
  void InsertItem(TdxReportItem* Item);
  void RemoveItem(TdxReportItem* Item);
  void SetCellCapacity(int Value);
  // Room for Value data items in all: a producer that knows how many it makes reserves them.
  void SetDataItemCapacity(int Value);
  void ClearCells();
  void ClearDataItems();

  TRect GetBounds() const override;
  TRect GetBackgroundBounds(HDC DC) const override;
  TRect GetBorderOuterBounds(HDC DC) const override;
  void ConvertCoords(int Numerator, int Denominator) override;
  void Assign(TPersistent* Source) override;
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

  // R: the cell in its own coordinates; UpdateRect: what to draw, in report coordinates. Bit 0
  // of DrawFlags draws the cell's own background and borders.
  virtual void DrawItself(HDC DC, const TRect& R, int DrawFlags, const TRect& UpdateRect);
  virtual void DrawDataItems(HDC DC, const TRect& UpdateRect, int DrawFlags);

private:
  void AddCell(TdxReportCell* Cell);
  void AddDataItem(TAbstractdxReportCellData* Item);
  void AssignVisualState(const TdxReportVisualItem& Source);
  void CopyChildrenOf(const TdxReportCell& Source);

  TdxReportCells* FReportCells = nullptr;
  TdxReportItemList<TdxReportCell> FCells;
  TdxReportItemList<TAbstractdxReportCellData> FDataItems;
};

// ---------------------------------------------------------------------------------------------
class TdxReportCells : public TPersistent {
  DECLARE_CLASS(TdxReportCells, TPersistent)
public:
  explicit TdxReportCells(IdxReportCellsLink* AReportLink = nullptr);
  ~TdxReportCells() override;
  TdxReportCells(const TdxReportCells&) = delete;
  TdxReportCells& operator=(const TdxReportCells&) = delete;

  IdxReportCellsLink* ReportLink() const { return FReportLink; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value; }
  TColor ExpandButtonBorderColor() const { return FExpandButtonBorderColor; }
  void SetExpandButtonBorderColor(TColor Value);
  TColor TreeLineColor() const { return FTreeLineColor; }
  void SetTreeLineColor(TColor Value);
  TdxTreeLineStyle TreeLineStyle() const { return FTreeLineStyle; }
  void SetTreeLineStyle(TdxTreeLineStyle Value) { FTreeLineStyle = Value; }

  TdxReportCell* Cells() const { return FCells.get(); }
  // The header and footer roots are made on first use; Has* does not make them.
  TdxReportCell* GetFooterCell();
  TdxReportCell* GetHeaderCell();
  bool HasFooterCell() const { return FFooterCell != nullptr; }
  bool HasHeaderCell() const { return FHeaderCell != nullptr; }
  TRect GetFooterBounds() const;
  TRect GetHeaderBounds() const;
  int GetFooterRowCount() const { return FFooterCell ? FFooterCell->GetCellCount() : 0; }
  int GetHeaderRowCount() const { return FHeaderCell ? FHeaderCell->GetCellCount() : 0; }
  TdxReportCell* OverlayCell(); // made on first use
  bool HasOverlayCell() const { return FOverlayCell != nullptr; }

  int GetHeight() const;
  int GetWidth() const;
  void ConvertCoords(int Numerator, int Denominator);
  // The cell below the roots that holds Item: Item's parent walked up while the next parent is
  // not a body, header or footer root; null without a parent.
  TdxReportCell* GetTopLevelCell(const TdxReportItem* Item) const;
  void DoProgress(double Percent);
  void Assign(TPersistent* Source) override;

  void SaveToStream(TStream* Stream) const;
  // Replaces the whole tree with the stream's; EdxReportCellsStream leaves it as it was.
  void LoadFromStream(TStream* Stream);

private:
  std::unique_ptr<TdxReportCell> MakeRoot(TColor Color);
  bool IsRoot(const TdxReportCell* Cell) const;

  IdxReportCellsLink* FReportLink;
  TColor FBorderColor;
  int FBorderWidth = 1;
  TColor FExpandButtonBorderColor;
  TColor FTreeLineColor;
  TdxTreeLineStyle FTreeLineStyle = tlsDot;
  std::unique_ptr<TdxReportCell> FCells;
  std::unique_ptr<TdxReportCell> FFooterCell, FHeaderCell, FOverlayCell;
};

// ---------------------------------------------------------------------------------------------
// The renderer's operations the report items draw and measure through. The report link's
// renderer implements the drawing; measuring and text output are the text layout's.
class TdxPSReportRenderer {
public:
  virtual ~TdxPSReportRenderer() = default;
  // Report units per drawn line and per device pixel; the report's units per inch and the
  // screen's pixels per inch the report was built at.
  virtual int LineThickness() const = 0;
  virtual int PixelSize() const = 0;
  virtual int UnitsPerInch() const = 0;
  virtual int ScreenPixelsPerInch() const = 0;
  // Whether the DC drawn on is a printer's.
  virtual bool IsPrinting() const = 0;
  virtual TColor BorderColor() const = 0;

  virtual void FillRectByPattern(HDC DC, const TRect& R, TdxPSFillPatternClass Pattern,
                                 TColor BkColor, TColor Color) = 0;
  // Fills the rectangles in turn with the solid pattern in Color (a cell's edges).
  virtual void FillRectsSolid(HDC DC, const TRect* Rects, int Count, TColor Color);
  // The renderer's cached painter of that class.
  virtual TdxPSCellBordersPainter* GetBordersPainter(TdxPSCellBordersPainterClass Class) = 0;
  virtual void DrawSortMark(HDC DC, const TRect& R, TdxCellSortOrder SortOrder) = 0;
  virtual void DrawGraphicEx(HDC DC, const TRect& R, TdxPSFillPatternClass Pattern, TColor BkColor,
                             TColor Color, bool Transparent, bool ImageTransparent,
                             TGraphic* Graphic, int ImageIndex, TCustomImageList* ImageList,
                             const TRect& Area) = 0;
  virtual void DrawCheckBox(HDC DC, const TRect& R, bool SystemDrawn, bool Flat, bool Enabled,
                            bool Checked) = 0;
  virtual void DrawRadio(HDC DC, const TRect& R, bool SystemDrawn, bool Flat, bool Enabled,
                         bool Checked) = 0;
  virtual void DrawExpandButton(HDC DC, const TRect& R, TColor InteriorColor, TColor BorderColor,
                                bool FillInterior, bool Shadow, bool Soft3D, bool Edge3D,
                                bool Border, bool Expanded) = 0;
  // Runs the link's custom draw of Item; true when it drew the item.
  virtual bool CustomDrawReportItem(HDC DC, TAbstractdxReportCellData* Item) = 0;
  // Around a custom-drawn item: the canvas font and brush colour are kept, the item's font
  // and colour selected; Restore puts them back.
  virtual void SaveCanvasForItem(HDC DC, TdxReportVisualItem* Item) = 0;
  virtual void RestoreCanvas(HDC DC) = 0;
  // A 16 x 16 bitmap the check-image glyphs are copied into.
  virtual TBitmap* WorkBitmap() = 0;

  // Text: Indent in report units (converted to device pixels for the layout).
  virtual void DrawTextEx(HDC DC, const TRect& R, int Indent, TFont* Font, const AnsiString& Text,
                          DWORD Flags);
  // A cell's text: R the rectangle left to it, Cell the cell's bounds. On a page drawn scaled a
  // single line or wrapped lines that fit the cell are drawn whole inside R's pixels, the first
  // and the last line included; otherwise as DrawTextEx.
  void DrawCellText(HDC DC, const TRect& R, const TRect& Cell, int Indent, TFont* Font,
                    const AnsiString& Text, DWORD Flags);
  // Measuring on any DC with Font (the DC's font when null), by the text layout.
  static int CalcTextHeight(HDC DC, const AnsiString& Text, int Width, bool Multiline, TFont* Font);
  static int CalcTextLineCount(HDC DC, const AnsiString& Text, int Width, TFont* Font);
  static int CalcTextWidth(HDC DC, const AnsiString& Text, TFont* Font);
  // The height of "Wg" on one line.
  static int CalcFontLineHeight(HDC DC, TFont* Font);

  // While an item draws itself, its outer bounds under the DC's mapping are converted once: its
  // text's rectangle and its borders' strips are found from the same outer bounds. Begin keeps
  // them for Item from now on and gives back what was kept before, which End restores.
  struct TOuterBoundsMemo {
    const TdxReportVisualItem* Item = nullptr;
    HDC DC;
    TRect Bounds, Outer;
    bool Known = false;
  };
  TOuterBoundsMemo BeginItemBounds(const TdxReportVisualItem* Item) {
    TOuterBoundsMemo previous = FOuterBounds;
    FOuterBounds = TOuterBoundsMemo();
    FOuterBounds.Item = Item;
    return previous;
  }
  void EndItemBounds(const TOuterBoundsMemo& Previous) { FOuterBounds = Previous; }
  // The outer bounds kept for Item from Bounds on DC, or null.
  const TRect* KnownOuterBounds(const TdxReportVisualItem* Item, HDC DC,
                                const TRect& Bounds) const {
    const TOuterBoundsMemo& m = FOuterBounds;
    return m.Known && m.Item == Item && m.DC == DC && m.Bounds == Bounds ? &m.Outer : nullptr;
  }
  void KeepOuterBounds(const TdxReportVisualItem* Item, HDC DC, const TRect& Bounds,
                       const TRect& Outer) {
    if (FOuterBounds.Item != Item) return;
    FOuterBounds.DC = DC;
    FOuterBounds.Bounds = Bounds;
    FOuterBounds.Outer = Outer;
    FOuterBounds.Known = true;
  }

private:
  TOuterBoundsMemo FOuterBounds;
};

// Draws the borders of one visual item: flat strips in the report's border colour, or 3-D
// edges. The renderer caches one painter per class and hands it the item to draw.
class TdxPSCellBordersPainter : public TObject {
  DECLARE_CLASS(TdxPSCellBordersPainter, TObject)
public:
  using FactoryArg = TObject;
  explicit TdxPSCellBordersPainter(TObject* = nullptr) {}
  TdxReportVisualItem* GetItem() const { return FItem; }
  void SetItem(TdxReportVisualItem* Value) { FItem = Value; }
  TdxPSReportRenderer* GetRenderer() const;
  virtual void Paint(HDC DC);

private:
  TdxReportVisualItem* FItem = nullptr;
};

class TdxPSCell3DBordersPainter : public TdxPSCellBordersPainter {
  DECLARE_CLASS(TdxPSCell3DBordersPainter, TdxPSCellBordersPainter)
public:
  explicit TdxPSCell3DBordersPainter(TObject* Arg = nullptr) : TdxPSCellBordersPainter(Arg) {}
  void Paint(HDC DC) override;
};

// The report items and the pictures they may hold, known to the reader of a report's stream
// form by their names. Called once by the library's start-up.
void RegisterReportItemClasses();
