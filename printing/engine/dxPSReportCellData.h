/*
 * Declares the data items a report cell owns, with their drawing and measuring split into virtual
 * steps that the subclasses override. The cell draws an item by calling CustomDraw and, when that
 * returns false, Draw; Draw and the Measure methods take the device context they work on. In the
 * image container family the Get...Bounds methods say where text and picture go, and the Has...
 * methods say what there is to paint there. On/off options live as bits of the inherited Format
 * word, so they are copied and stored with the visual item. State kept outside that word, such as
 * indent, glyph, picture or button size, needs Assign, WriteData and ReadData of its class to
 * agree.
 */
#pragma once
// The data items: the leaves of the report-cell tree (boxes, texts, check boxes, pictures and
// expand buttons). Each measures itself for the layout and draws itself through the renderer;
// its options are bits of the visual item's Format word (dxFormat in dxPSReportCells.h).
//
//   TAbstractdxReportCellData
//     TdxReportCellBox
//     TdxReportCellText
//       TdxReportCellString
//         TdxReportCellImageContainer
//           TdxReportCellCheck
//             TdxReportCellCheckImage
//           TCustomdxReportCellImageContainer
//             TdxReportCellImage
//             TdxReportCellGraphic
//     TdxExpandButtonDataItem

#include "printing/engine/dxPSReportCells.h"

// Draw is the one pure method here. A subclass that adds nothing else counts as one line and
// measures as its present width and height. TdxReportCell::InsertItem accepts this type as a data
// item and throws for anything else that is not a cell.
class TAbstractdxReportCellData : public TdxReportVisualItem {
  DECLARE_CLASS(TAbstractdxReportCellData, TdxReportVisualItem)
public:
  // The link to the parent cannot be made before this constructor's body runs: InsertItem casts
  // the item to this class with dynamic_cast, which gives null while a base class is still being
  // built, and the insert then throws.
  explicit TAbstractdxReportCellData(TdxReportCell* AParent);

  bool ClampTextLeft() const { return GetFormatBit(dxFormat::ClampTextLeft); }
  void SetClampTextLeft(bool Value) { SetFormatBit(dxFormat::ClampTextLeft, Value); }
  bool ClampTextTop() const { return GetFormatBit(dxFormat::ClampTextTop); }
  void SetClampTextTop(bool Value) { SetFormatBit(dxFormat::ClampTextTop, Value); }
  // The text options live here so that every item composes the same layout flags.
  TdxTextAlignX TextAlignX() const;
  void SetTextAlignX(TdxTextAlignX Value);
  TdxTextAlignY TextAlignY() const;
  void SetTextAlignY(TdxTextAlignY Value);
  bool EndEllipsis() const { return GetFormatBit(dxFormat::EndEllipsis); }
  void SetEndEllipsis(bool Value) { SetFormatBit(dxFormat::EndEllipsis, Value); }
  bool Multiline() const { return GetFormatBit(dxFormat::Multiline); }
  void SetMultiline(bool Value) { SetFormatBit(dxFormat::Multiline, Value); }
  TdxCellSortOrder SortOrder() const;
  void SetSortOrder(TdxCellSortOrder Value);

  // True means the item is finished and Draw is not called for it; DrawDataItems falls back to
  // Draw on false.
  virtual bool CustomDraw(HDC DC);
  virtual DWORD GetTextFlags() const;
  // PassFlags is the DrawFlags value of the cell's DrawItself, handed on unchanged. The window
  // origin stands at the owning cell's top left corner by then, so BoundsRect can be used as it
  // is.
  virtual void Draw(HDC DC, int PassFlags) = 0;
  virtual TRect GetAbsoluteEffectiveBounds(HDC DC) const;
  virtual TRect GetEffectiveBounds(HDC DC) const;
  // With a renderer present, true makes DrawDataItems clone the item and save the canvas before
  // CustomDraw, then assign the clone back afterwards. That costs a full copy for each drawing, so
  // it should be true just where a handler may really run.
  virtual bool IsCustomDrawSupported();
  virtual bool IntersectsRect(HDC DC, const TRect& R) const;
  virtual int MeasureLineCount(HDC) { return 1; }
  // An item whose content has no size of its own answers with its present height, and so asks the
  // layout for neither more nor less room.
  virtual int MeasureContentHeight(HDC) { return Height(); }
  virtual int MeasureFontHeight(HDC) { return Height(); }
  virtual int MeasureContentWidth(HDC) { return Width(); }

protected:
  // MulDiv(Value, units per inch, screen pixels per inch); Value without a renderer.
  int ToReportUnits(int Value) const;
  int PixelSize() const;
};

// Has no state beyond the visual item's bounds, colours and format, which is why it needs no
// Assign or stream methods.
class TdxReportCellBox : public TAbstractdxReportCellData {
  DECLARE_CLASS(TdxReportCellBox, TAbstractdxReportCellData)
public:
  explicit TdxReportCellBox(TdxReportCell* AParent) : TAbstractdxReportCellData(AParent) {}
  void Draw(HDC DC, int PassFlags) override;
};

// Text drawing and measuring sit here while the text itself belongs to the subclass, reached
// through GetText and SetText.
class TdxReportCellText : public TAbstractdxReportCellData {
  DECLARE_CLASS(TdxReportCellText, TAbstractdxReportCellData)
public:
  explicit TdxReportCellText(TdxReportCell* AParent);
  int Indent() const { return FIndent; }
  void SetIndent(int Value) { FIndent = Value; }
  void Assign(TPersistent* Source) override;
  // Must write exactly what ReadData reads, in the same order. The stream carries no tag or length
  // for an item's fields, so one integer too many or too few shifts everything read after it.
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;
  void Draw(HDC DC, int PassFlags) override;
  int MeasureLineCount(HDC DC) override;
  int MeasureContentHeight(HDC DC) override;
  int MeasureFontHeight(HDC DC) override;
  int MeasureContentWidth(HDC DC) override;

  virtual AnsiString GetText() const = 0;
  virtual void SetText(const AnsiString& Value) = 0;
  virtual void DrawSortMark(HDC DC);
  virtual void DrawText(HDC DC);
  virtual TRect GetSortMarkBounds(HDC DC) const;
  virtual TRect GetTextBounds(HDC DC) const;
  virtual bool HasSortMark() const { return SortOrder() != csoNone; }
  // GetText returns by value, so this test makes and drops a copy of the text each time it is
  // asked.
  virtual bool HasText() const { return !GetText().empty(); }

private:
  int FIndent = 0;
};

// FText is private and this class overrides neither Assign nor the stream methods, so the base
// class can copy or store the text just through the virtual GetText and SetText. An override of
// SetText, as in the check box, therefore takes part in those too.
class TdxReportCellString : public TdxReportCellText {
  DECLARE_CLASS(TdxReportCellString, TdxReportCellText)
public:
  explicit TdxReportCellString(TdxReportCell* AParent) : TdxReportCellText(AParent) {}
  AnsiString GetText() const override { return FText; }
  void SetText(const AnsiString& Value) override { FText = Value; }
  // The text itself, not a copy.
  const AnsiString& Text() const { return FText; }

private:
  AnsiString FText;
};

// Adds a picture area to the text. On its own it has no picture: IsImageAssigned is false, the
// size is 0 x 0 and the bounds are empty, and a subclass supplies those answers together with
// DrawImage.
class TdxReportCellImageContainer : public TdxReportCellString {
  DECLARE_CLASS(TdxReportCellImageContainer, TdxReportCellString)
public:
  explicit TdxReportCellImageContainer(TdxReportCell* AParent);
  bool ImageTransparent() const { return GetFormatBit(dxFormat::ImageTransparent); }
  void SetImageTransparent(bool Value) { SetFormatBit(dxFormat::ImageTransparent, Value); }
  void Assign(TPersistent* Source) override;
  void Draw(HDC DC, int PassFlags) override;

  virtual void DrawImage(HDC) {}
  virtual void DrawImageBackground(HDC DC);
  virtual void DrawTextBackground(HDC DC);
  virtual TRect GetImageAreaBounds(HDC DC) const;
  virtual TRect GetImageBounds(HDC) const { return TRect(); }
  virtual TSize GetImageSize() const { return TSize(0, 0); }
  virtual bool IsImageAssigned() const { return false; }
  // An opaque item fills the picture's area itself only when no picture is there to take it. The
  // check box drops the second condition.
  virtual bool HasImageBackground() const { return !Transparent() && !HasImage(); }
  // Kept apart from IsImageAssigned so that a subclass can report a picture even when none has
  // been given to it, as the check box with a glyph does.
  virtual bool HasImage() const { return IsImageAssigned(); }
  virtual bool HasTextBackground() const { return !Transparent(); }
};

// Treats the check mark as the container's picture: DrawImage leads to DrawCheck and
// GetImageBounds to GetCheckBounds. A subclass with another look overrides the check methods and
// leaves the container's drawing alone.
class TdxReportCellCheck : public TdxReportCellImageContainer {
  DECLARE_CLASS(TdxReportCellCheck, TdxReportCellImageContainer)
public:
  explicit TdxReportCellCheck(TdxReportCell* AParent);
  bool Checked() const { return GetFormatBit(dxFormat::Checked); }
  void SetChecked(bool Value) { SetFormatBit(dxFormat::Checked, Value); }
  bool Enabled() const { return GetFormatBit(dxFormat::Enabled); }
  void SetEnabled(bool Value) { SetFormatBit(dxFormat::Enabled, Value); }
  bool FlatBorder() const { return GetFormatBit(dxFormat::FlatBorder); }
  void SetFlatBorder(bool Value) { SetFormatBit(dxFormat::FlatBorder, Value); }
  bool SystemDrawn() const { return GetFormatBit(dxFormat::SystemDrawn); }
  void SetSystemDrawn(bool Value) { SetFormatBit(dxFormat::SystemDrawn, Value); }
  bool IsRadio() const { return GetFormatBit(dxFormat::IsRadio); }
  void SetIsRadio(bool Value) { SetFormatBit(dxFormat::IsRadio, Value); }
  TdxCheckPos CheckPos() const;
  void SetCheckPos(TdxCheckPos Value); // the centre position clears the text
  void SetText(const AnsiString& Value) override;
  // 2 disabled, 1 checked, 0 unchecked.
  int GetState() const;

  void DrawImage(HDC DC) override { DrawCheck(DC); }
  TRect GetImageAreaBounds(HDC DC) const override;
  TRect GetImageBounds(HDC DC) const override { return GetCheckBounds(DC); }
  TSize GetImageSize() const override;
  bool IsImageAssigned() const override { return true; }
  // IsImageAssigned is true for a plain check box, so the inherited test, which wants no picture,
  // would never ask for a background. An opaque check box gets one here whether or not a glyph is
  // set.
  bool HasImageBackground() const override { return !Transparent(); }
  TRect GetTextBounds(HDC DC) const override;
  int MeasureContentHeight(HDC DC) override;
  int MeasureContentWidth(HDC DC) override;
  virtual void DrawCheck(HDC DC);
  virtual TRect GetCheckBounds(HDC DC) const;

protected:
  // The check area cut from the base area by CheckPos; empty for a zero glyph size.
  TRect CheckAreaOf(const TRect& Area, TSize Size) const;
  void DrawCheckBoxOrRadio(HDC DC);
};

// Takes the mark from a bitmap that can hold several glyphs. IsImageAssigned follows HasGlyph
// while HasImage stays true, so the item counts as having a picture even before a bitmap is set.
class TdxReportCellCheckImage : public TdxReportCellCheck {
  DECLARE_CLASS(TdxReportCellCheckImage, TdxReportCellCheck)
public:
  explicit TdxReportCellCheckImage(TdxReportCell* AParent);
  // Deleting through unique_ptr needs the complete bitmap class. With constructor and destructor
  // defined out of line, that need stays in the source file.
  ~TdxReportCellCheckImage() override;
  int GlyphCount() const { return FGlyphCount; }
  // Counts below 1 are raised to 1, so 0 and -3 are both stored as 1 and a value set here can be
  // divided by.
  void SetGlyphCount(int Value) { FGlyphCount = std::max(1, Value); }
  TBitmap* Glyph(); // made on first use
  void SetGlyph(TBitmap* Value);
  // Lets a caller ask about the bitmap without going through Glyph(), which would make one.
  bool HasGlyph() const;
  void Assign(TPersistent* Source) override;
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

  bool IsImageAssigned() const override { return HasGlyph(); }
  bool HasImage() const override { return true; }
  TSize GetImageSize() const override;
  void DrawCheck(HDC DC) override;
  virtual void DrawGlyph(HDC DC);

private:
  int FGlyphCount = 1;
  std::unique_ptr<TBitmap> FGlyph;
};

// Has two sources for its picture: a graphic it owns, and an entry of an image list that belongs
// to someone else. PictureSize asks the list first.
class TCustomdxReportCellImageContainer : public TdxReportCellImageContainer {
  DECLARE_CLASS(TCustomdxReportCellImageContainer, TdxReportCellImageContainer)
public:
  explicit TCustomdxReportCellImageContainer(TdxReportCell* AParent);
  ~TCustomdxReportCellImageContainer() override;
  TGraphic* Image() const { return FImage.get(); }
  // Null frees the picture; otherwise a copy of the graphic's class; a zero width or height
  // takes the picture's.
  virtual void SetImage(TGraphic* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  TCustomImageList* ImageList() const { return FImageList; }
  // Keeps the bare pointer, so the list has to outlive this item or be set to null here before it
  // is freed.
  void SetImageList(TCustomImageList* Value) { FImageList = Value; }
  void Assign(TPersistent* Source) override;
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

  void DrawImage(HDC DC) override;
  TSize GetImageSize() const override;
  bool IsImageAssigned() const override;

protected:
  // The picture's own size in pixels: the image list's, else the graphic's, else 0 x 0.
  TSize PictureSize() const;

private:
  std::unique_ptr<TGraphic> FImage;
  int FImageIndex = -1;
  TCustomImageList* FImageList = nullptr; // not owned
};

// Shares the item's area between picture and text according to ImageLayout, which is why the
// bounds of both and the two content measures are overridden together. A change to one of them has
// to be matched in the others.
class TdxReportCellImage : public TCustomdxReportCellImageContainer {
  DECLARE_CLASS(TdxReportCellImage, TCustomdxReportCellImageContainer)
public:
  explicit TdxReportCellImage(TdxReportCell* AParent);
  TdxImageLayout ImageLayout() const;
  void SetImageLayout(TdxImageLayout Value);
  bool ReserveImageSpace() const { return GetFormatBit(dxFormat::ReserveImageSpace); }
  void SetReserveImageSpace(bool Value) { SetFormatBit(dxFormat::ReserveImageSpace, Value); }
  void Assign(TPersistent* Source) override;

  TRect GetImageAreaBounds(HDC DC) const override;
  TRect GetImageBounds(HDC DC) const override;
  TRect GetTextBounds(HDC DC) const override;
  int MeasureContentHeight(HDC DC) override;
  int MeasureContentWidth(HDC DC) override;
};

// Shows a picture alone. The text bounds are empty, so the inherited text can be stored but has no
// room on the page, and the content measures leave it out.
class TdxReportCellGraphic : public TCustomdxReportCellImageContainer {
  DECLARE_CLASS(TdxReportCellGraphic, TCustomdxReportCellImageContainer)
public:
  explicit TdxReportCellGraphic(TdxReportCell* AParent)
      : TCustomdxReportCellImageContainer(AParent) {}
  TdxGraphicDrawMode DrawMode() const;
  void SetDrawMode(TdxGraphicDrawMode Value);
  // True centres the picture, keeping a proportional stretch; False does nothing.
  void SetCenter(bool Value);
  // True stretches proportionally, keeping the centring; False does nothing.
  void SetProportional(bool Value);
  void Assign(TPersistent* Source) override;

  TRect GetImageBounds(HDC DC) const override;
  TRect GetTextBounds(HDC) const override { return TRect(); }
  int MeasureContentHeight(HDC) override { return PictureSize().cy; }
  int MeasureContentWidth(HDC) override { return PictureSize().cx; }
};

class TdxExpandButtonDataItem : public TAbstractdxReportCellData {
  DECLARE_CLASS(TdxExpandButtonDataItem, TAbstractdxReportCellData)
public:
  explicit TdxExpandButtonDataItem(TdxReportCell* AParent);
  TColor ButtonInteriorColor() const { return FButtonInteriorColor; }
  void SetButtonInteriorColor(TColor Value) { FButtonInteriorColor = Value; }
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value) { FButtonSize = Value; }
  bool ShowButton() const { return GetFormatBit(dxFormat::ShowButton); }
  void SetShowButton(bool Value) { SetFormatBit(dxFormat::ShowButton, Value); }
  bool ButtonExpanded() const { return GetFormatBit(dxFormat::ButtonExpanded); }
  void SetButtonExpanded(bool Value) { SetFormatBit(dxFormat::ButtonExpanded, Value); }
  bool Button3D() const { return GetFormatBit(dxFormat::Button3D); }
  void SetButton3D(bool Value) { SetFormatBit(dxFormat::Button3D, Value); }
  bool ButtonSoft3D() const { return GetFormatBit(dxFormat::ButtonSoft3D); }
  void SetButtonSoft3D(bool Value) { SetFormatBit(dxFormat::ButtonSoft3D, Value); }
  bool ButtonShadow() const { return GetFormatBit(dxFormat::ButtonShadow); }
  void SetButtonShadow(bool Value) { SetFormatBit(dxFormat::ButtonShadow, Value); }
  bool ButtonTransparent() const { return GetFormatBit(dxFormat::ButtonTransparent); }
  void SetButtonTransparent(bool Value) { SetFormatBit(dxFormat::ButtonTransparent, Value); }
  bool ButtonBorder() const { return GetFormatBit(dxFormat::ButtonBorder); }
  void SetButtonBorder(bool Value) { SetFormatBit(dxFormat::ButtonBorder, Value); }
  TdxTreeLineMode TreeLineMode() const;
  void SetTreeLineMode(TdxTreeLineMode Value);
  void Assign(TPersistent* Source) override;
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;

  // The inherited conversion scales the bounds rectangle and nothing else, while ButtonSize is a
  // length kept beside it.
  void ConvertCoords(int Numerator, int Denominator) override;
  void Draw(HDC DC, int PassFlags) override;
  // ButtonSize brought to the nearest multiple of the line thickness.
  int GetButtonSize() const;
  virtual void DrawButton(HDC DC);
  virtual void DrawTreeLines(HDC DC);
  virtual TRect GetButtonBounds(HDC DC) const;

private:
  TColor FButtonInteriorColor = clNone;
  // Held as it was set. The rounding is left to GetButtonSize, so the two can differ: 9 with a
  // line thickness of 4 is 8 there.
  int FButtonSize = 9;
};

namespace detail {
// The three tree-line segments of an expand button (upper vertical, horizontal, lower
// vertical) for a button square Button (empty when no button is shown).
struct TdxTreeLineSegments {
  TRect A, B, C;
};
// Works on plain numbers and rectangles, so the geometry can be computed without an item, a
// renderer or a device context.
TdxTreeLineSegments TreeLineSegments(const TRect& Bounds, int CellSides, int LineThickness,
                                     int PixelSize, const TRect& Button);
} // namespace detail
