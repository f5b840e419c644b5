#pragma once

#include <vector>
// The needle meter: an arc of tick marks in three colour bands, numeric labels, a needle
// pivoting about a centre below the control, a caption and a bevel, composed off screen.
//
// Geometry of a paint: pivot (Width div 2, Height + Spacing), radius Height - 10. Angles are
// degrees clockwise from straight up; the arc starts at Angle - 90 and spans 180 - 2 x Angle
// degrees in Ticks steps. The needle moves in whole steps: index
// Trunc((Position - MinValue) x Ticks / (MaxValue - MinValue)), 0 at MinValue, Ticks at
// MaxValue (one step past the last tick). With Ticks 0 or MinValue = MaxValue nothing can be
// divided into steps: no ticks or labels are drawn and the needle rests at the start.

#include <memory>

#include "controls/meters/VrControls.h"

class TVrMeter;

// The tick settings, owned by their meter.
class TVrMeterScale : public TVrPersistent {
  DECLARE_CLASS(TVrMeterScale, TVrPersistent)
public:
  explicit TVrMeterScale(TVrMeter* Meter) : FMeter(Meter) {}

  TColor Color1() const { return FColor1; }
  void SetColor1(TColor Value);
  TColor Color2() const { return FColor2; }
  void SetColor2(TColor Value);
  TColor Color3() const { return FColor3; }
  void SetColor3(TColor Value);
  // Every Enlarge-th tick, starting with the first, is long.
  Integer Enlarge() const { return FEnlarge; }
  void SetEnlarge(Integer Value);
  // Shares of the ticks in the first and second band, in percent. Percent1 is cut to
  // 100 - Percent2 (unless the meter is loading); a Percent2 that would pass 100 is ignored.
  Integer Percent1() const { return FPercent1; }
  void SetPercent1(Integer Value);
  Integer Percent2() const { return FPercent2; }
  void SetPercent2(Integer Value);
  Integer Ticks() const { return FTicks; }
  void SetTicks(Integer Value);
  Integer HeightMax() const { return FHeightMax; }
  void SetHeightMax(Integer Value);
  Integer HeightMin() const { return FHeightMin; }
  void SetHeightMin(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  TVrMeter* FMeter;
  TColor FColor1 = clGreen, FColor2 = clYellow, FColor3 = clRed;
  Integer FEnlarge = 5, FPercent1 = 60, FPercent2 = 25, FTicks = 61;
  Integer FHeightMax = 8, FHeightMin = 5;
  bool FVisible = true;
};

class TVrMeter : public TVrGraphicImageControl {
  DECLARE_CLASS(TVrMeter, TVrGraphicImageControl)
public:
  explicit TVrMeter(TComponent* AOwner);
  ~TVrMeter() override;

  Integer MinValue() const { return FMinValue; }
  // EVrException "Value out of range." above MaxValue (unless loading); raises Position to it.
  void SetMinValue(Integer Value);
  Integer MaxValue() const { return FMaxValue; }
  // EVrException "Value out of range." below MinValue (unless loading); lowers Position to it.
  void SetMaxValue(Integer Value);
  Integer Position() const { return FPosition; }
  // Clamped to MinValue..MaxValue; a real change repaints and then fires OnChange.
  void SetPosition(Integer Value);
  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value);
  // A sub-object: its settings are stored in place (Scale.Ticks = 50).
  TVrMeterScale* Scale() const { return FScale.get(); }
  TColor NeedleColor() const { return FNeedleColor; }
  void SetNeedleColor(TColor Value);
  Integer NeedleWidth() const { return FNeedleWidth; }
  void SetNeedleWidth(Integer Value);
  TVrBevel* Bevel() const { return FBevel.get(); }
  void SetBevel(TVrBevel* Value) { FBevel->Assign(Value); }
  // Pixels from the control's bottom edge down to the pivot.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  // Label intervals; 0 or less hides the labels.
  Integer Labels() const { return FLabels; }
  void SetLabels(Integer Value);
  Integer LabelOffsetX() const { return FLabelOffsetX; }
  void SetLabelOffsetX(Integer Value);
  Integer LabelOffsetY() const { return FLabelOffsetY; }
  void SetLabelOffsetY(Integer Value);
  // Stretched over the whole control under the scale.
  TBitmap* BackImage() const { return FBackImage.get(); }
  void SetBackImage(TBitmap* Value);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // The needle's step index for the current settings (0 when the scale has no steps).
  Integer NeedleStep() const;
  // Where each label's text stands, in the order drawn: centred on its tick's point of the
  // label arc, moved inwards as far as needed to lie whole inside the bevel, so that no label
  // is cut by the control's edge or touches its frame. Empty without labels.
  struct TMeterLabel {
    AnsiString Text;
    TRect Bounds;
  };
  std::vector<TMeterLabel> LabelLayout();
  // Whether the meter is being read from a stored description (the scale asks).
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

protected:
  void Paint() override;
  void TextChanged() override { UpdateControl(); }
  virtual void Changed();

private:
  friend class TVrMeterScale;
  void SettingsChanged(TObject* Sender);
  void PaintTicks(TCanvas* C, Integer PivotX, Integer PivotY, Integer R);
  void PaintLabels(TCanvas* C);
  std::vector<TMeterLabel> LabelLayout(TCanvas* C) const;
  void PaintNeedle(TCanvas* C, Integer PivotX, Integer PivotY, Integer R);

  Integer FMinValue = 0, FMaxValue = 100, FPosition = 0, FAngle = 40;
  std::unique_ptr<TVrMeterScale> FScale;
  TColor FNeedleColor = clSilver;
  Integer FNeedleWidth = 1;
  std::unique_ptr<TVrBevel> FBevel;
  Integer FSpacing = 20, FLabels = 10, FLabelOffsetX = 15, FLabelOffsetY = 10;
  std::unique_ptr<TBitmap> FBackImage;
  TNotifyEvent FOnChange;
};
