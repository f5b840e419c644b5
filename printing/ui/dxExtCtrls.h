#pragma once
// The controls of the printing dialogs: the spin edit with its button pairs, the colour combo,
// the paint panel, the bitmap animator and the warning pane. None of them needs the report
// engine.
//
// Unit-wide objects, made when the unit starts and freed when the process ends: the shared
// colour dialog of every colour combo's default picker, whose custom colours are read from and
// written back to the registry key dxPSCustomColorsKey (a fixed path, apart from the printing
// engine's registry path), and the warning pane's glyph.
//
// File map: dxExtCtrlsSpin.cpp (spin edit, up-down pair), dxExtCtrlsColorCombo.cpp (colour
// combo, custom colours), dxExtCtrls.cpp (paint panel, animator, warning pane, the unit's
// objects).

#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TBitmap;
class TColorDialog;

// ---------------------------------------------------------------------------------------------
// Spin edit

enum TdxScrollMouseSensetivity { msLow, msMedium, msHigh };
DECLARE_ENUM_TYPEINFO(TdxScrollMouseSensetivity, msLow, msMedium, msHigh)
enum TdxSpinValueType { svtInteger, svtFloat };
DECLARE_ENUM_TYPEINFO(TdxSpinValueType, svtInteger, svtFloat)
enum TdxButtonType { btLine, btPage };
DECLARE_ENUM_TYPEINFO(TdxButtonType, btLine, btPage)

using TdxSpinButtonClickEvent =
    TEvent<void(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button)>;

// The pixels the pointer must travel, dragged over a button pair, for one step.
int dxSpinDragThreshold(TdxScrollMouseSensetivity Sensitivity);

// A vertical arrow pair that spins without end: every step is a click and the position goes back
// to 0 at once. Dragged from the band around its middle it clicks once per threshold of travel:
// the lower arrow going down, the upper going up.
class TdxUpDown : public TCustomUpDown {
  DECLARE_CLASS(TdxUpDown, TCustomUpDown)
public:
  explicit TdxUpDown(TComponent* AOwner);
  TdxScrollMouseSensetivity ScrollMouseSens() const { return FScrollMouseSens; }
  void SetScrollMouseSens(TdxScrollMouseSensetivity Value) { FScrollMouseSens = Value; }
  // The band (strictly within 2 pixels of half the height) where a drag starts.
  bool InDragBand(int Y) const;
  bool DragSpinning() const { return FDragging; }
  void Dispatch(TMessage& Message) override;

protected:
  void StepArrow(int Arrow) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void EndDragSpin();
  TdxScrollMouseSensetivity FScrollMouseSens = msMedium;
  bool FClicking = false; // a click is being handled: a nested one is ignored
  bool FDragging = false;
  int FDragY = 0; // the reference point of the drag (client Y)
};

// The numeric edit of the printing dialogs. Value is always read from the text: a text that does
// not parse reads as DefaultValue (truncated in integer mode) and is rewritten well-formed by the
// next step, Enter or loss of focus. The text is the value followed by the legend, with one blank
// put before a legend that does not begin with one.
class TdxPSSpinEdit : public TCustomEdit {
  DECLARE_CLASS(TdxPSSpinEdit, TCustomEdit)
public:
  explicit TdxPSSpinEdit(TComponent* AOwner);
  ~TdxPSSpinEdit() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  bool CheckBounds() const { return FCheckBounds; }
  void SetCheckBounds(bool Value);
  Byte Decimal() const { return FDecimal; }
  void SetDecimal(Byte Value);
  Extended DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(Extended Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  Extended Increment() const { return FIncrement; }
  void SetIncrement(Extended Value) { FIncrement = Value; }
  int IncrButtonWidth() const { return FIncrButtonWidth; }
  void SetIncrButtonWidth(int Value);
  const AnsiString& LegendText() const { return FLegendText; }
  void SetLegendText(const AnsiString& Value);
  Extended MaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended Value);
  Extended MinValue() const { return FMinValue; }
  void SetMinValue(Extended Value);
  Extended PageIncrement() const { return FPageIncrement; }
  void SetPageIncrement(Extended Value) { FPageIncrement = Value; }
  int PageIncrButtonWidth() const { return FPageIncrButtonWidth; }
  void SetPageIncrButtonWidth(int Value);
  TdxScrollMouseSensetivity ScrollMouseSens() const { return FScrollMouseSens; }
  void SetScrollMouseSens(TdxScrollMouseSensetivity Value);
  bool UsePageIncr() const { return FUsePageIncr; }
  void SetUsePageIncr(bool Value);
  TdxSpinValueType ValueType() const { return FValueType; }
  void SetValueType(TdxSpinValueType Value);
  Extended Value() { return GetValue(); }
  // Value truncated toward zero; writing sets Value to the integer.
  int AsInteger();
  void SetAsInteger(int Value) { SetValue(Value); }
  TdxSpinButtonClickEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TdxSpinButtonClickEvent Value) { FOnButtonClick = Value; }

  // The legend as it is shown: with one blank before it.
  AnsiString EffectiveLegend() const;
  // V kept within the bounds while CheckBounds is on (the lower bound tested first).
  Extended CheckValue(Extended V) const;
  // One step of a key (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END), as the keys and the
  // buttons make it; OnChange fires once when the text changed.
  void StepValue(Word Key, TShiftState Shift);
  TdxUpDown* LineButtons() const { return FLineButtons; }
  // Null unless UsePageIncr.
  TdxUpDown* PageButtons() const { return FPageButtons; }
  // The least height the font allows.
  int MinHeight();
  // Stored with the form when they differ from the system's scroll-bar width.
  bool IsIncrButtonWidthStored() const;
  bool IsPageIncrButtonWidthStored() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;
  // The button pairs are parts of the edit, made by its constructor: never stored.
  void GetChildren(TGetChildProc, TComponent*) override {}

  virtual Extended GetValue();
  // The text without the legend.
  virtual AnsiString GetValueText();
  virtual bool IsValidChar(char Key);
  virtual void SetValue(Extended AValue);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  void CreateButtons();
  void UpdateButtons();
  void ButtonClick(TObject* Sender, TUDBtnType Button);
  void ReapplyValue();
  // The frame is drawn highlighted (sunken) rather than flat.
  bool FlatHighlighted();
  void DrawFlatFrame();
  int ButtonsWidth() const;

  TAlignment FAlignment = taLeftJustify;
  bool FArrowKeys = true;
  bool FCheckBounds = true;
  Byte FDecimal = 2;
  Extended FDefaultValue = 0;
  bool FEditorEnabled = true;
  bool FFlat = false;
  Extended FIncrement = 1;
  int FIncrButtonWidth;
  AnsiString FLegendText;
  Extended FMaxValue = 0;
  Extended FMinValue = 0;
  Extended FPageIncrement = 10;
  int FPageIncrButtonWidth;
  TdxScrollMouseSensetivity FScrollMouseSens = msMedium;
  bool FUsePageIncr = false;
  TdxSpinValueType FValueType = svtInteger;
  TdxSpinButtonClickEvent FOnButtonClick;
  TdxUpDown* FLineButtons = nullptr; // owned as children
  TdxUpDown* FPageButtons = nullptr;
  bool FStepping = false; // a step rewrites the text: OnChange waits for its end
  bool FMouseInside = false;
};

// How a value edit writes its integer: decimal, letters ("a".."z", "aa", ...) or Roman numerals,
// lower or upper case. The order is that of the page-number formats, so a format's ordinal is
// its value type.
enum TdxIntValueType { ivtDecimal, ivtLiteral, ivtCapitalLiteral, ivtRoman, ivtCapitalRoman };
DECLARE_ENUM_TYPEINFO(TdxIntValueType, ivtDecimal, ivtLiteral, ivtCapitalLiteral, ivtRoman,
                      ivtCapitalRoman)

// The text of Value in the style of Type ("" for 0 or less); thousands of Roman numerals repeat M
// without limit. The decimal style writes the plain number.
AnsiString dxIntValueToText(int Value, TdxIntValueType Type);
// The number a text of the style of Type stands for. Letters: the first letter's place in the
// alphabet (0 when it is no letter of the case) plus 26 for each further character. Roman: the
// leading Ms count 1000 each, then hundreds, tens and units; -1 when characters are left over.
// Decimal texts read through StrToIntDef with -1.
int dxIntValueFromText(const AnsiString& Text, TdxIntValueType Type);

// The spin edit that shows its integer value as letters or Roman numerals. Typing is limited to
// the characters of the chosen style; a text that cannot be read becomes MinValue, an empty one
// 1. Changing IntValueType rewrites the text and keeps the number.
class TdxPSValueEdit : public TdxPSSpinEdit {
  DECLARE_CLASS(TdxPSValueEdit, TdxPSSpinEdit)
public:
  explicit TdxPSValueEdit(TComponent* AOwner);

  TdxIntValueType IntValueType() const { return FIntValueType; }
  void SetIntValueType(TdxIntValueType Value);

  Extended GetValue() override;
  bool IsValidChar(char Key) override;
  void SetValue(Extended AValue) override;

private:
  // The decimal style, or float values: the spin edit's own reading and writing.
  bool IsPlain() const { return ValueType() == svtFloat || FIntValueType == ivtDecimal; }
  TdxIntValueType FIntValueType = ivtDecimal;
};

// ---------------------------------------------------------------------------------------------
// Colour combo

enum TdxColorType { ctPure, ctSystem };
DECLARE_ENUM_TYPEINFO(TdxColorType, ctPure, ctSystem)
using TdxColorTypes = Set<TdxColorType>;
enum TdxColorKind { ckNormal, ckAuto, ckCustom };
DECLARE_ENUM_TYPEINFO(TdxColorKind, ckNormal, ckAuto, ckCustom)

// Lets the user pick a colour, starting from AColor; true when one was chosen.
using TdxSelectColorProc = TEvent<bool(TColor& AColor)>;
using TdxOnGetColorNameEvent =
    TEvent<void(TObject* Sender, int Index, TColor AColor, TdxColorKind AKind, AnsiString& AName)>;
using TdxGetSelectColorProcEvent =
    TEvent<void(TObject* Sender, TdxSelectColorProc& SelectColorProc)>;

// The registry key of the custom colours of the shared colour dialog (current user).
extern const char* const dxPSCustomColorsKey;
constexpr int dxPSPureColorCount = 20;
constexpr int dxPSSystemColorCount = 25;
// The pure colours in list order, and their names.
TColor dxPSPureColor(int Index);
AnsiString dxPSPureColorName(int Index);
AnsiString dxPSSystemColorName(int Index);

// The shared colour dialog of the default picker, made on first use with its custom colours
// read from dxPSCustomColorsKey. ReleasedxPSColorDialog writes them back and frees the dialog
// (done when the process ends; a test does it inside its own registry store).
TColorDialog* dxPSColorDialog();
void ReleasedxPSColorDialog();
// The dialog's custom colours from or to Key: loading replaces the list by the key's values
// ("Name=Value" lines) when the key exists; saving replaces the key by the list's "Name=Value"
// lines. A value that cannot be read or written is skipped; a key that cannot be opened leaves
// the list, or the registry, as it was.
void LoadCustomColors(TColorDialog* Dialog, const AnsiString& Key);
void SaveCustomColors(TColorDialog* Dialog, const AnsiString& Key);

// An owner-drawn list of named colours: the auto entry (first, while ShowAutoColor), the pure
// and the system colours, and the custom entry (last, while ShowCustomColor), which holds clNone
// until a colour is chosen or assigned. Items are built whenever the window is made.
class TdxPSColorCombo : public TCustomComboBox {
  DECLARE_CLASS(TdxPSColorCombo, TCustomComboBox)
public:
  explicit TdxPSColorCombo(TComponent* AOwner);

  TColor AutoColor() const { return FAutoColor; }
  void SetAutoColor(TColor Value);
  const AnsiString& AutoColorText() const { return FAutoColorText; }
  void SetAutoColorText(const AnsiString& Value);
  TdxColorTypes ColorTypes() const { return FColorTypes; }
  void SetColorTypes(TdxColorTypes Value);
  // The colour of the selected item (clNone without a selection).
  TColor ColorValue() const;
  void SetColorValue(TColor Value);
  const AnsiString& CustomColorText() const { return FCustomColorText; }
  void SetCustomColorText(const AnsiString& Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  bool ShowAutoColor() const { return FShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool ShowColorName() const { return FShowColorName; }
  void SetShowColorName(bool Value);
  bool ShowCustomColor() const { return FShowCustomColor; }
  void SetShowCustomColor(bool Value);
  TdxOnGetColorNameEvent OnGetColorName() const { return FOnGetColorName; }
  void SetOnGetColorName(TdxOnGetColorNameEvent Value) { FOnGetColorName = Value; }
  TdxGetSelectColorProcEvent OnGetSelectColorProc() const { return FOnGetSelectColorProc; }
  void SetOnGetSelectColorProc(TdxGetSelectColorProcEvent Value) { FOnGetSelectColorProc = Value; }

  // The colour item Index holds.
  TColor ItemColor(int Index) const;
  // The first item whose colour has the RGB value of AColor (system colours resolved); -1 when
  // none.
  int FindColorIndex(TColor AColor) const;
  bool IsAutoIndex(int Index) const { return FShowAutoColor && Index == 0; }
  bool IsCustomIndex(int Index) const;
  // Runs the picker for the selected (custom) item and keeps what it chose.
  void SelectCustomColor();
  void Click() override;
  void Dispatch(TMessage& Message) override;

  virtual void GetColorName(int Index, AnsiString& AName);

protected:
  virtual void GetSelectColorProc(TdxSelectColorProc& AProc);
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void FontChanged(TObject* Sender) override;

private:
  void BuildItems();
  void RebuildItems();
  // Builds the items and selects Kept again (clNone: the first item).
  void RestoreItems(TColor Kept);
  void SetItemColor(int Index, TColor Color);
  bool DefaultSelectColor(TColor& AColor);
  void UpdateItemHeight();

  TColor FAutoColor;
  AnsiString FAutoColorText;
  TdxColorTypes FColorTypes{ctPure, ctSystem};
  AnsiString FCustomColorText;
  bool FEndEllipsis = false;
  bool FShowAutoColor = false;
  bool FShowColorName = true;
  bool FShowCustomColor = true;
  bool FListDropped = false;  // the list is open (or just closed with a choice)
  bool FListChoice = false;   // it closed with a choice: a click follows
  bool FDrawingEdit = false;  // the item being drawn is the text part's
  TColor FKeptColor = clNone; // the colour selected while the window is made again
  TdxOnGetColorNameEvent FOnGetColorName;
  TdxGetSelectColorProcEvent FOnGetSelectColorProc;
};

// ---------------------------------------------------------------------------------------------
// Paint panel, bitmap animator, warning pane

enum TdxEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
DECLARE_ENUM_TYPEINFO(TdxEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TdxEdgeBorders = Set<TdxEdgeBorder>;
enum TdxEdgeStyle { esNone, esRaised, esSunken };
DECLARE_ENUM_TYPEINFO(TdxEdgeStyle, esNone, esRaised, esSunken)

// A double-buffered panel on which a dialog paints (OnPaint); its frame is the system's edge
// drawing in the non-client area, on the sides of EdgeBorders. No caption is drawn.
class TdxPSPaintPanel : public TCustomPanel {
  DECLARE_CLASS(TdxPSPaintPanel, TCustomPanel)
public:
  explicit TdxPSPaintPanel(TComponent* AOwner);
  TdxEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TdxEdgeBorders Value);
  TdxEdgeStyle EdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TdxEdgeStyle Value);
  TdxEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TdxEdgeStyle Value);
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }
  // The frame's width on one side: 1 without Ctl3D, else one pixel per edge style other than
  // esNone; 0 on a side not in EdgeBorders.
  int EdgeWidth(TdxEdgeBorder Side) const;
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void MouseEnter() override { DoMouseEnter(); }
  void MouseLeave() override { DoMouseLeave(); }
  virtual void DoPaint();
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();

private:
  void DrawFrame();
  TdxEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
  TdxEdgeStyle FEdgeInner = esRaised;
  TdxEdgeStyle FEdgeOuter = esSunken;
  TNotifyEvent FOnPaint;
};

// Slides its bitmap in from the bottom edge when State becomes true and out when it becomes
// false, in AnimationStepCount steps of AnimationSpeed milliseconds each; the GUI thread is
// blocked meanwhile (about 100 ms with the defaults; a manual clock, which stands still, makes
// the steps without waiting).
class TdxPSBitmapAnimator : public TGraphicControl {
  DECLARE_CLASS(TdxPSBitmapAnimator, TGraphicControl)
public:
  explicit TdxPSBitmapAnimator(TComponent* AOwner);
  ~TdxPSBitmapAnimator() override;
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int Value) { FAnimationSpeed = Value; }
  int AnimationStepCount() const { return FAnimationStepCount; }
  void SetAnimationStepCount(int Value) { FAnimationStepCount = std::max(1, Value); }
  // Always the control's size; assigning copies the bitmap and resizes the copy.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  bool State() const { return FState; }
  void SetState(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The bitmap's top at each step of the last animation (tests and tracing).
  const std::vector<int>& LastAnimation() const { return FLastAnimation; }

protected:
  void Paint() override;
  virtual void Animate();
  virtual void StateChanged();

private:
  void DrawFrame(int Y);
  int FAnimationSpeed = 10;
  int FAnimationStepCount = 10;
  std::unique_ptr<TBitmap> FBitmap;
  bool FState = false;
  std::vector<int> FLastAnimation;
};

// The animator showing the warning glyph and a text in tooltip colours (margins outside the
// printable area and the like) in its Font (Tahoma, clInfoText); it beeps whenever it is shown or
// hidden.
class TdxPSWarningPane : public TdxPSBitmapAnimator {
  DECLARE_CLASS(TdxPSWarningPane, TdxPSBitmapAnimator)
public:
  explicit TdxPSWarningPane(TComponent* AOwner);
  ~TdxPSWarningPane() override;
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& Value);
  // Shows or hides the pane and sets its text in one call: a hidden pane takes the text before
  // it is shown; a pane being hidden keeps its text.
  void SetStateAndText(bool AState, const AnsiString& AText);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  virtual void UpdateBitmap();

protected:
  virtual void DrawText(TRect& ARect);
  void StateChanged() override;

private:
  AnsiString FText;
};

// The warning glyph (16 x 16, transparent), made on first use.
TBitmap* dxPSWarningGlyph();

// The dialogs' own controls (the paint panel, the warning pane, the colour combo, the up-down,
// the spin and value edits), known to the form reader. Called once by the library's start-up.
void RegisterExtControls();
