#pragma once
// The look-and-feel push button: a platform button that draws itself through the look-and-feel
// painters (unless nothing it adds is in use, when the platform draws it), with one colour per
// state, an optional glyph beside its caption, hot tracking, and a drop-down menu opened by the
// whole button (cxbkDropDown) or by a 15-pixel arrow part at its right edge (cxbkDropDownButton).
//
// Glyph images: each state's image of a glyph strip is made once on a button-face background
// and kept in a glyph list of its size, shared by every button through the process-wide glyph
// cache; a glyph list hands out slots and takes them back without removing images, and the
// cache frees a list whose slots are all free. The cache lives from the first glyph object to
// the last one destroyed while it holds no list.
//
// Names used elsewhere for the painter operations called here: ButtonTextColorFor is the
// painter's ButtonGlyphColor, PressedTextShift its ButtonPressedShift, FocusRectOfButton its
// ButtonFocusBounds, ButtonHotTracks its ButtonsHotTrack and DrawButtonArrow its
// DrawStateArrow. The owner-draw message of the platform is its DrawButton(TCanvas*) call.
//
// GUI thread only.

#include <array>
#include <memory>
#include <vector>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImgList.h"

class TdxThemeChangedNotificator;
class TPopupMenu;
class TImageList;
class TcxCustomButton;
class TcxButtonMouseTracker;

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
DECLARE_ENUM_TYPEINFO(TcxButtonKind, cxbkStandard, cxbkDropDown, cxbkDropDownButton)
using TcxButtonAssignedColors = Set<TcxButtonState>;

// Private messages: open the drop-down menu; follow its closing.
constexpr UINT CM_DROPDOWNPOPUPMENU = 0x812C;
constexpr UINT CM_CLOSEUPPOPUPMENU = 0x812D;
// Width of the arrow part of a cxbkDropDownButton button.
constexpr int cxDropDownButtonWidth = 15;

// ---------------------------------------------------------------------------------------------
class TcxButtonColors : public TPersistent {
  DECLARE_CLASS(TcxButtonColors, TPersistent)
public:
  explicit TcxButtonColors(TcxCustomButton* AButton) : FButton(AButton) {}
  void Assign(TPersistent* Source) override;

  // clDefault while the state is not in AssignedColors.
  TColor Color(TcxButtonState AState) const { return FColors[AState]; }
  // clNone or clDefault drops the state; another colour is stored and assigns it.
  void SetColor(TcxButtonState AState, TColor Value);
  TcxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  // Only at design time (there is none here): states left out get clDefault, states whose
  // colour is clDefault are dropped.
  void SetAssignedColors(TcxButtonAssignedColors Value);

  TColor Default() const { return Color(cxbsDefault); }
  void SetDefault(TColor Value) { SetColor(cxbsDefault, Value); }
  TColor Normal() const { return Color(cxbsNormal); }
  void SetNormal(TColor Value) { SetColor(cxbsNormal, Value); }
  TColor Hot() const { return Color(cxbsHot); }
  void SetHot(TColor Value) { SetColor(cxbsHot, Value); }
  TColor Pressed() const { return Color(cxbsPressed); }
  void SetPressed(TColor Value) { SetColor(cxbsPressed, Value); }
  TColor Disabled() const { return Color(cxbsDisabled); }
  void SetDisabled(TColor Value) { SetColor(cxbsDisabled, Value); }
  // A colour is stored in a form description only when its state is assigned.
  bool IsColorStored(TcxButtonState AState) const { return FAssignedColors.Contains(AState); }
  bool IsDefaultStored() const { return IsColorStored(cxbsDefault); }
  bool IsNormalStored() const { return IsColorStored(cxbsNormal); }
  bool IsHotStored() const { return IsColorStored(cxbsHot); }
  bool IsPressedStored() const { return IsColorStored(cxbsPressed); }
  bool IsDisabledStored() const { return IsColorStored(cxbsDisabled); }

private:
  TcxCustomButton* FButton;
  TcxButtonAssignedColors FAssignedColors;
  std::array<TColor, 5> FColors{clDefault, clDefault, clDefault, clDefault, clDefault};
};

// ---------------------------------------------------------------------------------------------
// A glyph list of one image size with slots handed out and taken back.
class TcxGlyphList : public TCustomImageList {
  DECLARE_CLASS(TcxGlyphList, TCustomImageList)
public:
  TcxGlyphList(int AWidth, int AHeight) : TCustomImageList(AWidth, AHeight) {}
  // The first free slot takes the image (an image is added when every slot is used).
  int AllocateSlot(TBitmap* AImage, TColor AMaskColor);
  void FreeSlot(int ASlot);
  int UsedCount() const { return FUsedCount; }
  bool SlotUsed(int ASlot) const {
    return ASlot >= 0 && ASlot < int(FUsedSlots.size()) && FUsedSlots[size_t(ASlot)];
  }

private:
  std::vector<bool> FUsedSlots;
  int FUsedCount = 0;
};

class TcxGlyphCache : public TObject {
  DECLARE_CLASS(TcxGlyphCache, TObject)
public:
  ~TcxGlyphCache() override;
  // The list of the size, made when there is none.
  TcxGlyphList* GetList(int AWidth, int AHeight);
  // Frees the list when none of its slots is used.
  void ReturnList(TcxGlyphList* AList);
  int Count() const { return int(FLists.size()); }

private:
  std::vector<std::unique_ptr<TcxGlyphList>> FLists;
};
// The process-wide cache; nil while no glyph object exists.
TcxGlyphCache* GlyphCache();

// ---------------------------------------------------------------------------------------------
// Where a glyph and a caption go inside a button.
struct TcxGlyphLayout {
  TPoint GlyphPos;
  TRect TextBounds;
};

class TcxButtonGlyph : public TObject {
  DECLARE_CLASS(TcxButtonGlyph, TObject)
public:
  TcxButtonGlyph();
  ~TcxButtonGlyph() override;

  TBitmap* SourceBitmap() const { return FSourceBitmap.get(); }
  // Copies the bitmap; a width that is a multiple of the height sets GlyphCount to
  // width / height when below 5, else 1.
  void SetSourceBitmap(TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value); // 1..4
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value) { FTransparentColor = Value; }
  TNotifyEvent OnGlyphChange() const { return FOnGlyphChange; }
  void SetOnGlyphChange(TNotifyEvent Value) { FOnGlyphChange = Value; }
  // The size of one strip image; 0 x 0 without a bitmap.
  TSize GlyphSize() const;
  // The strip image a state shows: 0 up (default, normal, hot), 1 disabled, 2 down (pressed;
  // up when the strip has fewer than three).
  int GlyphImageOfState(TcxButtonState AState) const;
  // The state's image in the shared glyph list (made when needed); -1 without a bitmap.
  int MakeStateImage(TcxButtonState AState);
  TcxGlyphList* GlyphList() const { return FGlyphList; }
  int ImageIndex(TcxButtonState AState) const { return FImageIndexes[ImageSlotOfState(AState)]; }
  // Frees the four slots and hands the list back to the cache.
  void ReleaseStateImages();

  // The glyph position and the caption bounds (right-to-left reading swaps left and right).
  TcxGlyphLayout CalcGlyphLayout(TcxCanvas* ACanvas, const TRect& AClient, TPoint AOffset,
                                 const AnsiString& ACaption, TButtonLayout ALayout, int AMargin,
                                 int ASpacing, bool ARightToLeft) const;
  void DrawGlyphAndCaption(TcxCanvas* ACanvas, const TRect& AClient, TPoint AOffset,
                           const AnsiString& ACaption, TButtonLayout ALayout, int AMargin,
                           int ASpacing, TcxButtonState AState, bool ARightToLeft);
  void DrawButtonCaption(TcxCanvas* ACanvas, const AnsiString& ACaption, const TRect& ABounds,
                         TcxButtonState AState, bool ARightToLeft);

private:
  static int ImageSlotOfState(TcxButtonState AState);
  void SourceBitmapChanged(TObject* Sender);
  std::unique_ptr<TBitmap> FSourceBitmap;
  TcxGlyphList* FGlyphList = nullptr;               // the cache's
  std::array<int, 4> FImageIndexes{-1, -1, -1, -1}; // up, disabled, down, exclusive (unused)
  TColor FTransparentColor = TColor(0x008080);
  int FGlyphCount = 1;
  TNotifyEvent FOnGlyphChange;
};

// ---------------------------------------------------------------------------------------------
using TcxButtonGetDrawParamsEvent =
    TEvent<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, TFont* AFont)>;

class TcxCustomButton : public TButton {
  DECLARE_CLASS(TcxCustomButton, TButton)
public:
  explicit TcxCustomButton(TComponent* AOwner);
  ~TcxCustomButton() override;

  TcxButtonColors* Colors() const { return FColors.get(); }
  void SetColors(TcxButtonColors* Value) { FColors->Assign(Value); }
  TcxButtonKind Kind() const { return FKind; }
  void SetKind(TcxButtonKind Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool Value);
  TBitmap* Glyph() const { return FGlyph->SourceBitmap(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FGlyph->GlyphCount(); }
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TcxButtonGetDrawParamsEvent OnGetDrawParams() const { return FOnGetDrawParams; }
  void SetOnGetDrawParams(TcxButtonGetDrawParamsEvent Value) { FOnGetDrawParams = Value; }

  TcxButtonGlyph* GlyphObject() const { return FGlyph.get(); }
  bool IsHot() const { return FIsHot; }
  bool DropDownShown() const { return FIsDropDownMenuShown; }
  // How the button is painted now (the owner-draw style depends on it).
  virtual TcxCustomLookAndFeelPainterClass ButtonPainterClass() const;
  virtual bool PaintsWithSystem() const;
  // The state the button paints in now.
  TcxButtonState CurrentState() const;
  void Click() override;
  void Dispatch(TMessage& Message) override;
  // Used to place the menu: its height estimate.
  int DropDownMenuHeight() const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Besides what every control takes from its action: while the glyph is empty, an action
  // whose list has images and whose ImageIndex is one of them gives the glyph, that image drawn
  // on a bitmap of its size filled with fuchsia.
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void CreateWnd() override;
  void DrawButton(TCanvas* Canvas) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  virtual void PaintButton(TcxCanvas* ACanvas);
  bool CanHotTrack() const;
  void PostDropDown();
  virtual void OpenDropDownMenu();
  void DropDownMenuClosed();
  TRect ArrowPartRect() const;

private:
  friend class TcxButtonMouseTracker;
  void GlyphChanged(TObject* Sender);
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void ThemeChanged();
  void DoMouseEnter();
  void DoMouseLeave();
  void UpdateHotFromCursor();
  bool InArrowPart(int X, int Y) const;

  std::unique_ptr<TcxButtonGlyph> FGlyph;
  std::unique_ptr<TcxButtonColors> FColors;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeChangedNotificator;
  std::unique_ptr<TcxButtonMouseTracker> FMouseTracker;
  TComponentRef<TPopupMenu> FDropDownMenu{this};
  TcxButtonKind FKind = cxbkStandard;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FUseSystemPaint = true;
  bool FIsPressedLook = false;
  bool FIsDropDownPending = false; // set from the post until the menu closed
  bool FIsDropDownMenuShown = false;
  bool FSwallowClick = false; // the click ending a press that closed the menu
  bool FArrowDown = false;    // the left button went down in the arrow part and is held
  bool FIsHot = false;
  TcxButtonGetDrawParamsEvent FOnGetDrawParams;
};

class TcxButton : public TcxCustomButton {
  DECLARE_CLASS(TcxButton, TcxCustomButton)
public:
  explicit TcxButton(TComponent* AOwner) : TcxCustomButton(AOwner) {}
};

// The button, known to the form reader. Called once by the library's start-up.
void RegisterButtons();
