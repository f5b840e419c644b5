#pragma once
// The picture editor's value layer: a picture value is the bytes a graphic's SaveToStream
// writes, as a string; a value read from a dataset may start with an 8-byte graphic header
// (16-bit count 1, 16-bit type 0x0100, 32-bit size = length - 8), which is skipped and never
// written. Graphic classes are found by name in an ordered process-wide list (TBitmap, TIcon,
// TMetafile, TJPEGImage, then what is registered); without a class the bytes are read as a
// bitmap. Bytes that no class can read give an empty picture and raise nothing: they come from
// the database and are untrusted.
//
// Host cells share decoded graphics through a cache keyed by the bytes (with the class and the
// forced transparency), so that a grid showing one picture in many cells decodes it once; the
// cached graphics are never changed by their users.
//
// Also here: the placement of a picture in a content rectangle (stretch, centre, scroll), the
// content painting shared by the editor and host cells, and the context menu's items with
// their enabling and the clipboard commands. Metafiles are kept as bytes and drawn as an empty
// frame: there is no metafile renderer.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"

class TcxCanvas;
class TOpenDialog;
class TPopupMenu;
class TMenuItem;

enum TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };
DECLARE_ENUM_TYPEINFO(TcxImageTransparency, gtDefault, gtOpaque, gtTransparent)
enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
DECLARE_ENUM_TYPEINFO(TcxPopupMenuItem, pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave,
                      pmiCustom)
using TcxPopupMenuItems = Set<TcxPopupMenuItem>;

// ---------------------------------------------------------------------------------------------
// Graphic classes

// Appends the class unless it is listed.
void RegisterGraphicClass(TGraphicClass AGraphicClass);
// The listed class whose name equals the text ignoring case; null when none.
TGraphicClass FindGraphicClass(const AnsiString& AClassName);
const std::vector<TGraphicClass>& GetGraphicClassList();

// ---------------------------------------------------------------------------------------------
// Values

// A stream over memory it does not own; writing writes nothing.
class TMemoryStreamReadOnly : public TCustomMemoryStream {
  DECLARE_CLASS(TMemoryStreamReadOnly, TCustomMemoryStream)
public:
  TMemoryStreamReadOnly(const void* AData, Int64 ASize) {
    SetPointer(const_cast<void*>(AData), ASize);
  }
  Integer Write(const void*, Integer) override { return 0; }
};

// The offset the picture's bytes start at: 8 after a graphic header, else 0.
size_t PictureDataOffset(const std::string& ABytes);
// Only a string value (varString) is read; anything else, an empty stream, and bytes no class
// can read clear the picture. With a graphic class a new graphic of it loads the bytes; without
// one the picture's bitmap does.
void LoadPictureFromValue(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue);
// The graphic's stream bytes without header; empty for no picture or an empty one.
AnsiString SavePictureToString(TPicture* APicture);
// A picture counts as empty without a graphic or with an empty one.
bool IsPictureEmpty(TPicture* APicture);

// ---------------------------------------------------------------------------------------------
// The decode cache of host cells

// The graphic of a value, shared; null for what LoadPictureFromValue would leave empty. With
// ATransparency other than gtDefault the graphic's Transparent is forced. The most recently used
// pictures are kept up to a budget of decoded pixels.
std::shared_ptr<TGraphic> CachedGraphicOfValue(TGraphicClass AGraphicClass, const Variant& AValue,
                                               TcxImageTransparency ATransparency);
// A cached graphic drawn scaled to W x H, made by StretchDraw once per size and kept with the
// graphic; null for a graphic the cache does not hold, a transparent one, or an enlargement.
TBitmap* CachedScaledPicture(TGraphic* AGraphic, int W, int H);
void ClearPictureCache();
int PictureCacheCount();
// Decodes made by the cache since start-up (tests and benchmarks read it).
int PictureCacheDecodeCount();

// ---------------------------------------------------------------------------------------------
// Placement and painting

// The rectangle of a W x H picture scaled proportionally into ABounds, at its top-left: the
// bounds' height kept when they are relatively wider, else their width. An empty ABounds, and a
// picture of no width or height, give ABounds. Computed in 64 bits.
TRect FitRectProportionally(const TRect& ABounds, int W, int H);

struct TcxImageDrawParams {
  bool Stretch = false;
  bool Center = true;
  TPoint ScrollOffset;      // subtracted when neither stretched nor centred
  bool Transparent = false; // the host's background shows: nothing is filled
  TColor BackgroundColor = clWindow;
  bool Frame = false;    // the focus frame along R's inner edges
  AnsiString Caption;    // shown instead of an empty picture
  TFont* Font = nullptr; // the caption's font (null: the canvas's)
  bool Enabled = true;
};

// Where the picture goes in the content rectangle R (before the frame shrinks it).
TRect CalculatePictureRect(const TRect& R, int W, int H, const TcxImageDrawParams& AParams);
// The content of an image editor or cell in R: the picture (scaled by StretchDraw into its
// rectangle, through a buffer over the background when it is transparent and the host is not),
// the rest of R in the background colour; without a picture the caption, centred. The clip
// region is restored afterwards. AGraphic may be null.
void DrawImageContent(TcxCanvas* ACanvas, const TRect& R, TGraphic* AGraphic,
                      const TcxImageDrawParams& AParams);
// One-pixel black lines along the four inner edges of R.
void DrawPictureFrame(TcxCanvas* ACanvas, const TRect& R);

// ---------------------------------------------------------------------------------------------
// Scrolling of a standalone editor whose picture is larger than its client area

// One scroll bar's settings: range 0 .. picture size - 1, a page of the client size, lines of 8
// pixels. Not Used when the editor shows no bars (in place, no client area, AutoSize, Center or
// Stretch, or an empty picture).
struct TcxImageScrollBarParams {
  bool Used = false;
  int Min = 0, Max = 0, Step = 8, Page = 0, Position = 0;
};
constexpr int cxImageScrollStep = 8;
void CalculateImageScrollBars(bool AInPlace, bool AAutoSize, bool ACenter, bool AStretch,
                              TSize AClient, TSize APicture, TPoint AOffset,
                              TcxImageScrollBarParams& AHorz, TcxImageScrollBarParams& AVert);
// The position after a scroll request (the scroll bar codes SB_LINEUP .. SB_THUMBTRACK): a
// line moves 8 pixels, a page moves a page; the result stays in 0 .. picture size - page.
int ScrollImagePosition(int AScrollCode, int APosition, int APictureSize, int APage);

// The content size of a host cell: width 0 and EmptyContentHeight; for Null or other values
// than strings the caption's extent when there is a caption; otherwise the picture's size, and
// with Stretch and a positive available width, that width by the height scaled to it (rounded
// half to even).
TSize CalculateImageCellContentSize(TcxCanvas* ACanvas, class TcxCustomImageProperties* AProperties,
                                    const Variant& AValue, int AAvailableWidth);

// ---------------------------------------------------------------------------------------------
// Menu and clipboard

// The items enabled for an editor that may be changed (ACanModify), holding an empty picture or
// not, of graphic class AGraphicClass (null: none), with the clipboard as it is now.
TcxPopupMenuItems GetEnabledImageMenuItems(bool ACanModify, bool APictureEmpty,
                                           TGraphicClass AGraphicClass);
// Whether the clipboard holds the format the class pastes from: CF_BITMAP for bitmaps and JPEG
// images, CF_METAFILEPICT for metafiles, none for icons, any picture format for other classes
// or none.
bool ClipboardHasFormatOfClass(TGraphicClass AGraphicClass);
// Puts the picture's graphic on the clipboard; false without one.
bool CopyPictureToClipboard(TPicture* APicture);
// Nothing unless the clipboard holds a picture format. A bitmap on the clipboard: a JPEG-class
// editor gets a JPEG image compressed from it, any other its picture's bitmap takes it;
// otherwise the picture takes the clipboard. False when nothing was pasted.
bool PastePictureFromClipboard(TPicture* APicture, TGraphicClass AGraphicClass);

// The context menu's layout: the items shown and the custom item's caption and glyph.
class TcxPopupMenuLayout : public TPersistent {
  DECLARE_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  TcxPopupMenuLayout();
  ~TcxPopupMenuLayout() override;
  void Assign(TPersistent* Source) override;
  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value) { FMenuItems = Value; }
  const AnsiString& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const AnsiString& Value) { FCustomMenuItemCaption = Value; }
  // Made on first read, owned; writing null frees it, writing a bitmap copies it.
  TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(TBitmap* Value);
  bool HasCustomMenuItemGlyph() const { return bool(FCustomMenuItemGlyph); }
  // Stored when there is a glyph with a picture.
  bool IsCustomMenuItemGlyphStored() const;

private:
  TcxPopupMenuItems FMenuItems;
  AnsiString FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
};

// Builds the image editor's menu the first time (no owner; the menu images; Cut, Copy, Paste,
// Delete, a separator, Load, Save, a separator, Custom, tags 0..6 and -1 for separators, every
// item's click calling AOnAction with its tag) and refreshes captions, visibility, enabling and
// the custom item from the layout and the enabled items every time.
using TcxImageMenuActionEvent = TEvent<void(int ATag)>;
void BuildImageMenu(std::unique_ptr<TPopupMenu>& AMenu, TcxPopupMenuLayout* ALayout,
                    TcxPopupMenuItems AEnabled, TcxImageMenuActionEvent AOnAction);
// The six 16 x 16 menu images (cut, copy, paste, delete, load, save), made at first use.
class TCustomImageList;
TCustomImageList* GetImageMenuImages();

// ---------------------------------------------------------------------------------------------
// The image editor's settings. The editor control, its view data and view info build on the
// editor framework's control classes.

using TcxImageAssignPictureEvent = TEvent<void(TObject* Sender, TPicture* APicture)>;

class TcxCustomImageProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomImageProperties(TPersistent* AOwner);
  ~TcxCustomImageProperties() override;
  void Assign(TPersistent* Source) override;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  const AnsiString& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const AnsiString& Value) { FCustomFilter = Value; }
  // The stored text while the owner is being designed or no class is known, else the class's
  // name. Writing resolves the class (null for unknown names).
  AnsiString GraphicClassName() const;
  void SetGraphicClassName(const AnsiString& Value);
  // Stored in form descriptions: for an editor's properties when not empty, for others when it
  // is not "TBitmap" (ignoring case).
  bool IsGraphicClassNameStored() const;
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass Value);
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool ShowFocusFrame() const { return FShowFocusFrame; }
  int EmptyContentHeight() const { return FEmptyContentHeight; }
  TcxImageAssignPictureEvent OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(TcxImageAssignPictureEvent Value) { FOnAssignPicture = Value; }
  TNotifyEvent OnCustomClick() const { return FOnCustomClick; }
  void SetOnCustomClick(TNotifyEvent Value) { FOnCustomClick = Value; }
  // Fires OnAssignPicture with these properties as sender (the editor passes its picture).
  void DoAssignPicture(TPicture* APicture);
  // The settings of a host cell's content painting.
  TcxImageDrawParams DrawParams() const;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  // Fires OnAssignPicture with the editor's picture.
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  bool CanValidate() override { return true; }
  // Empty for Null, otherwise Caption.
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  int GetSupportedOperations() override;
  bool IsResetEditValueSupported() override { return true; }
  int GetValueSource(bool) override { return evsValue; }

private:
  bool IsOwnerDesigning() const;
  AnsiString FCaption;
  bool FCenter = true;
  AnsiString FCustomFilter;
  AnsiString FGraphicClassName;
  TGraphicClass FGraphicClass;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FStretch = false;
  bool FShowFocusFrame = true;
  int FEmptyContentHeight = 15;
  TcxImageAssignPictureEvent FOnAssignPicture;
  TNotifyEvent FOnCustomClick;
};

class TcxImageProperties : public TcxCustomImageProperties {
  DECLARE_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  explicit TcxImageProperties(TPersistent* AOwner) : TcxCustomImageProperties(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// The editor control, its view data and view info (sources: cxImageControl.cpp)

// What a paint of an image editor or cell shows.
class TcxImageViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
  TcxImageViewInfo() = default;
  void Assign(TcxContainerViewInfo* Source) override;
  TGraphic* Graphic = nullptr;          // shown; the editor's or OwnGraphic
  std::shared_ptr<TGraphic> OwnGraphic; // a host cell's, from the decode cache
  TcxImageDrawParams Params;
  // Where the picture is drawn: the client rectangle less the editor's visible scroll bars.
  TRect PictureRect;

protected:
  // The frame and background outside the content rectangle, then the content.
  void InternalPaint(TcxCanvas* ACanvas) override;
};

class TcxImageViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
  explicit TcxImageViewData(TcxCustomEditProperties* AProperties)
      : TcxCustomEditViewData(AProperties) {}
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& Size,
                          const TcxEditSizeLimits& ALimits) override;
};

// The picture editor: its value is the picture's bytes (Null for an empty picture). The context
// menu, Shift+Insert / Ctrl+V (paste), Ctrl+Insert / Ctrl+C (copy), Shift+Delete / Ctrl+X (cut)
// and the clipboard commands change the picture as a user change.
class TcxCustomImage : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomImage(TComponent* AOwner);
  ~TcxCustomImage() override;

  TcxCustomImageProperties* ActiveImageProperties() const;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TGraphicClass GetGraphicClass() const;
  // The scroll offset of a picture larger than the client area (pixels): the positions of the
  // visible scroll bars.
  TPoint ScrollOffset() const { return FScrollOffset; }
  TPopupMenu* ImageMenu() const { return FPopupMenu.get(); }

  void Clear() override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // Through the picture dialogs (filter: CustomFilter, else the formats of the graphic class):
  // loading only when the editor may be changed, saving only with a graphic.
  void LoadPictureFromFile();
  void SavePictureToFile();
  // The menu's enabled items now.
  TcxPopupMenuItems EnabledMenuItems();
  void CustomClick();
  // Also while the Load or Save file dialog is open: the dialog's window has the focus then.
  bool IsFocused() const override;

protected:
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void ApplyPropertiesChange(TObject* Sender) override;
  bool CanAutoWidth() const override { return true; }
  // A picture larger than the client area scrolls on the editor's own bars, which lie inside
  // its border: a line is 8 pixels, a page the client size.
  bool HasScrollBars() const override { return true; }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;
  void UpdateScrollBars() override;
  void GetHScrollBarBounds(TRect& R) override;
  void GetVScrollBarBounds(TRect& R) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

private:
  void PictureChanged(TObject* Sender);
  // The offset from the visible bars' positions (0 for a hidden bar), then a repaint.
  void ApplyImageScroll();
  // Both bars back to 0, then the bars laid out again.
  void ResetImageScroll();
  void DoImageMenuAction(int ATag);
  bool ExecuteFileDialog(TOpenDialog& ADialog);
  // Runs a command as a user change.
  template <class Fn> void UserAction(Fn Command);
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TPopupMenu> FPopupMenu;
  TPoint FScrollOffset;
  bool FSettingValue = false;
  bool FUserAction = false;
  bool FFileDialogOpen = false;
};

class TcxImage : public TcxCustomImage {
  DECLARE_CLASS(TcxImage, TcxCustomImage)
public:
  explicit TcxImage(TComponent* AOwner) : TcxCustomImage(AOwner) {}
};

// The image editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterImage();
