#pragma once
// Backgrounds: how an area is filled (nothing, a brush on a background colour, a brush bitmap,
// or a picture centred, stretched, tiled or proportionally stretched), with change flags that say
// what changed and whether painting is affected, and painting at a scale.
//
// Change flags: 1 colour, 2 brush, 4 mode, 8 picture mode, 16 picture; 31 all. Changes made
// inside BeginUpdate/EndUpdate fire nothing; the last EndUpdate fires one change with 31.
//
// On a printer, tiles are never drawn one call per tile: a hatched brush fills the area as one
// pattern brush, and a tiled picture is scaled once to the device size of a tile and fills the
// area as one pattern brush. Everything runs on the GUI thread.

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxBase.h"

enum TdxBackgroundMode { bmNone, bmBrush, bmBrushBitmap, bmPicture };
DECLARE_ENUM_TYPEINFO(TdxBackgroundMode, bmNone, bmBrush, bmBrushBitmap, bmPicture)
enum TdxPicturePaintMode { ppmCenter, ppmStretch, ppmTile, ppmProportional };
DECLARE_ENUM_TYPEINFO(TdxPicturePaintMode, ppmCenter, ppmStretch, ppmTile, ppmProportional)

enum : int {
  dxBkgColorChanged = 1,
  dxBkgBrushChanged = 2,
  dxBkgModeChanged = 4,
  dxBkgPictureModeChanged = 8,
  dxBkgPictureChanged = 16,
  dxBkgAllChanged = 31
};

class TdxBackground;

using TdxBackgroundChangeEvent = TEvent<void(TObject* Sender, int ChangeFlags)>;
using TdxBackgroundApplyChangesEvent = TEvent<void(TObject* Sender, TdxBackground* Value)>;
// Stage 0 before the background is painted, 1 after; Done at stage 0 suppresses the painting.
using TdxBackgroundCustomDrawEvent =
    TEvent<void(TObject* Sender, TCanvas* Canvas, TRect Rect, bool& Done, int Denominator,
                int Numerator, int Stage)>;

class TdxBackground : public TdxBaseObject {
  DECLARE_CLASS(TdxBackground, TdxBaseObject)
public:
  TdxBackground();
  ~TdxBackground() override;

  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  bool Effects() const { return FEffects; }
  void SetEffects(bool Value) { FEffects = Value; }
  TdxBackgroundMode Mode() const { return FMode; }
  void SetMode(TdxBackgroundMode Value);
  TBitmap* Picture(); // created when missing
  // Null empties the picture (the object stays); another graphic is copied into the bitmap.
  void SetPicture(TGraphic* Value);
  TdxPicturePaintMode PictureMode() const { return FPictureMode; }
  void SetPictureMode(TdxPicturePaintMode Value);
  bool IsPaintingChanged() const { return FIsPaintingChanged; }

  bool IsEqual(const TdxBaseObject* Other) const override;
  virtual bool IsPaintingChange(int Flags) const;
  virtual void Paint(TCanvas* Canvas, const TRect& Rect) { PaintEx(Canvas, Rect, 1, 1); }
  // Picture sizes are scaled by Numerator / Denominator (a device of another resolution passes
  // the two resolutions).
  virtual void PaintEx(TCanvas* Canvas, const TRect& Rect, int Denominator, int Numerator);
  // Runs the fill-effects dialog on the background; true when the user confirmed.
  static bool EditBackground(TdxBackground* Background);

  TdxBackgroundApplyChangesEvent OnApplyChanges;
  TdxBackgroundChangeEvent OnChange;
  TNotifyEvent OnApply;
  TdxBackgroundCustomDrawEvent OnCustomDraw;

  virtual void DoApplyChanges(TdxBackground* Value);
  virtual void DoApply();

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void LockUpdate(bool Locked) override;
  virtual void DoChange(int Flags);
  virtual void DoCustomDraw(TCanvas* Canvas, const TRect& Rect, bool& Done, int Denominator,
                            int Numerator, int Stage);

private:
  void BrushChanged(TObject* Sender);
  void PictureChanged(TObject* Sender);
  TColor FBkColor = clWhite;
  std::unique_ptr<TBrush> FBrush;
  bool FEffects = false;
  TdxBackgroundMode FMode = bmNone;
  std::unique_ptr<TBitmap> FPicture;
  TdxPicturePaintMode FPictureMode = ppmCenter;
  bool FIsPaintingChanged = false;
};

// Draws Picture into Rect in the mode at the scale Numerator / Denominator; nothing for an empty
// picture. A tile is drawn only where it is visible, except on printers.
void DrawPicture(TGraphic* Picture, TCanvas* Canvas, const TRect& Rect, int Denominator,
                 int Numerator, TdxPicturePaintMode Mode);
