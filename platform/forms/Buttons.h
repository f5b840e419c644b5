#pragma once
// Speed buttons (graphic, grouped with GroupIndex) and bitmap buttons (push buttons with a kind
// that gives caption and modal result).

#include "platform/forms/StdCtrls.h"

class TBitmap;

enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
DECLARE_ENUM_TYPEINFO(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort,
                      bkRetry, bkIgnore, bkAll)

// Where a button's glyph lies against its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
DECLARE_ENUM_TYPEINFO(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// A push button with a picture beside its caption (or alone, centred).
class TBitBtn : public TButton {
  DECLARE_CLASS(TBitBtn, TButton)
public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitBtnKind Kind() const { return FKind; }
  // A kind other than bkCustom sets the caption, the modal result and Default/Cancel.
  void SetKind(TBitBtnKind Value);
  // bkClose closes the form instead of setting a modal result.
  void Click() override;
  // The picture; its bottom-left pixel is its transparent colour. A strip of two equal pictures
  // (width twice the height) holds the enabled and the disabled look.
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  // The glyph left (the default) or right of the caption; top and bottom are drawn as left.
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);

protected:
  void DrawCaption(TCanvas* Canvas, const TRect& Rect) override;

private:
  void GlyphChanged(TObject* Sender);
  TBitBtnKind FKind = bkCustom;
  TBitmap* FGlyph; // owned
  TButtonLayout FLayout = blGlyphLeft;
};

// A graphic button. GroupIndex 0: a plain button; otherwise one of a group in which one at most
// is Down (none only with AllowAllUp).
class TSpeedButton : public TGraphicControl {
  DECLARE_CLASS(TSpeedButton, TGraphicControl)
public:
  explicit TSpeedButton(TComponent* AOwner);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
  }
  void Click() override;
  // A strip of NumGlyphs equal pictures: up, disabled, pressed, down (stuck). A picture whose
  // width is a whole multiple of its height sets NumGlyphs (1 when more than four). The bottom-left
  // pixel of a picture is its transparent colour. The glyph stands left of the caption, 4 pixels
  // apart, the pair centred.
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  // Where the glyph stands beside the caption: left (the default) or right; top and bottom are
  // drawn as left.
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
  }
  ~TSpeedButton() override;

protected:
  void Paint() override;
  // The cell of the glyph strip for the current state.
  int GlyphCell() const;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  bool FPressed = false;
  bool FHot = false;
  void GlyphChanged(TObject* Sender);
  TBitmap* FGlyph; // owned
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
};
