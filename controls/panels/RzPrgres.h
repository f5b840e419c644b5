/*
 * Declares two painting functions that get everything they draw with as arguments, so a bar can be
 * put on a canvas without any control, and a control whose fields hold the same kind of values:
 * percent, orientation, colours and segment count. Getters read the fields directly, while nearly
 * all setters are virtual so that a descendant can step in when a property changes. Progress is
 * kept both as a percentage and as a pair of part counts. The border settings can also be tied to
 * a frame controller, through the client interface the control implements.
 */
#pragma once
// The progress bar: a window-less indicator with a traditional bar filled to the percentage (the
// percentage written across it in inverse colours) or a segmented bar of separate blocks, inside
// the panel library's border stack. Orientation follows the control's shape.

#include "controls/panels/RzCommon.h"
#include "platform/forms/Controls.h"

using TProgressChangeEvent = TEvent<void(TObject* Sender, Integer Percent)>;
using TSegmentRange = Byte;

// The two painters, on any canvas. Rect is the area inside the frame.
void PaintPercentBar(TCanvas* Canvas, const TRect& Rect, TOrientation Orientation, bool ShowPercent,
                     Word Percent, TColor BackColor, TColor BarColor);
// The segment layout the painter uses along a bar of Length pixels: segment count, size and the
// margin left at each end. NumSegments 0 gives no segments.
struct TRzSegmentLayout {
  // Zero from the start, so a layout nobody has filled in already stands for a bar without
  // segments.
  Integer Count = 0, Size = 0, Margin = 0;
};
TRzSegmentLayout SegmentLayout(Integer Length, Integer NumSegments);
void PaintSegmentBar(TCanvas* Canvas, const TRect& Rect, TOrientation Orientation, bool ThemeAware,
                     Word Percent, Integer NumSegments, TColor BackColor, TColor BarColor);

class TRzFrameController;

class TRzCustomProgressBar : public TGraphicControl, public IRzFrameControllerClient {
  DECLARE_CLASS(TRzCustomProgressBar, TGraphicControl)
public:
  explicit TRzCustomProgressBar(TComponent* AOwner);
  ~TRzCustomProgressBar() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TComponent::QueryInterface(IID, Obj);
  }
  // The constant -1 means that references are not counted. An interface pointer to the bar does
  // not keep it alive, so whoever holds one must let go of it before the control is destroyed.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void ReadFrameControllerSettings() override;

  Word Percent() const { return FPercent; }
  virtual void SetPercent(Word Value);
  Cardinal PartsComplete() const { return FPartsComplete; }
  virtual void SetPartsComplete(Cardinal Value);
  Cardinal TotalParts() const { return FTotalParts; }
  virtual void SetTotalParts(Cardinal Value);
  TBarStyle BarStyle() const { return FBarStyle; }
  virtual void SetBarStyle(TBarStyle Value);
  // A Byte here although the painter takes an Integer: a larger number wraps before the setter
  // sees it, so 300 arrives as 44.
  TSegmentRange NumSegments() const { return FNumSegments; }
  virtual void SetNumSegments(TSegmentRange Value);
  TOrientation Orientation() const { return FOrientation; }
  virtual void SetOrientation(TOrientation Value);
  bool ShowPercent() const { return FShowPercent; }
  virtual void SetShowPercent(bool Value);
  Byte InteriorOffset() const { return FInteriorOffset; }
  virtual void SetInteriorOffset(Byte Value);
  TColor BackColor() const { return FBackColor; }
  virtual void SetBackColor(TColor Value);
  TColor BarColor() const { return FBarColor; }
  virtual void SetBarColor(TColor Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  Integer BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(Integer Value);
  Integer BevelWidth() const { return FBevelWidth; }
  virtual void SetBevelWidth(Integer Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value);
  TProgressChangeEvent OnChange() const { return FOnChange; }
  void SetOnChange(TProgressChangeEvent Value) { FOnChange = Value; }
  AnsiString About() const { return "TRzProgressBar"; }
  // Ignores its argument, so About can be assigned like a read-write property and still returns
  // its fixed text.
  void SetAbout(const AnsiString&) {}

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void Paint() override;
  virtual void DoChange();
  bool Themed() const;

private:
  bool IsShowPercentStored() const;
  bool IsInteriorOffsetStored() const;
  Word FPercent = 0;
  // Total starts at 0, so it cannot serve as a divisor before it is set. Both are unsigned 32-bit
  // counts: parts times 100 fits up to 42949672 and wraps at 42949673, so scale them in a wider
  // type.
  Cardinal FPartsComplete = 0, FTotalParts = 0;
  TBarStyle FBarStyle = bsTraditional;
  TSegmentRange FNumSegments = 20;
  TOrientation FOrientation = orHorizontal;
  bool FShowPercent = true;
  Byte FInteriorOffset = 0;
  TColor FBackColor = clWhite, FBarColor = clHighlight, FBorderColor = clBtnFace;
  TFrameStyleEx FBorderOuter = fsLowered, FBorderInner = fsNone;
  Integer FBorderWidth = 0, FBevelWidth = 1;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
  // Bound to this control on construction; a plain pointer here would not know which component it
  // belongs to.
  TComponentRef<TRzFrameController> FFrameController{this};
  bool FThemeAware = true;
  TProgressChangeEvent FOnChange;
};

// Adds no state or behaviour of its own; everything, the constructor included, comes from the
// custom class.
class TRzProgressBar : public TRzCustomProgressBar {
  DECLARE_CLASS(TRzProgressBar, TRzCustomProgressBar)
public:
  using TRzCustomProgressBar::TRzCustomProgressBar;
};
