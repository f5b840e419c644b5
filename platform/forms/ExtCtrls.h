#pragma once

#include <memory>
// Panels, bevels, shapes, paint boxes, images and timers.

#include "platform/forms/StdCtrls.h"

class TBrush;
class TPen;
class TPicture;
class TStrings;
class TStringList;

enum TPanelBorderStyle { bsPanelNone, bsPanelSingle };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
DECLARE_ENUM_TYPEINFO(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,
                      bsSpacer)
enum TBevelStyle { bsLowered, bsRaised };
DECLARE_ENUM_TYPEINFO(TBevelStyle, bsLowered, bsRaised)
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
DECLARE_ENUM_TYPEINFO(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse,
                      stCircle)

// The panel's bevels and border are its own, drawn in its client area (the outer bevel, the
// border, the inner bevel, inward) and narrowing only the area its children are aligned in; they
// hide the window control's non-client members of the same names, whose border lies outside
// both bevels and whose client area shrinks.
class TCustomPanel : public TCustomControl {
  DECLARE_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
  }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  void AdjustClientRect(TRect& Rect) override;

protected:
  void Paint() override;

private:
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
};

class TPanel : public TCustomPanel {
  DECLARE_CLASS(TPanel, TCustomPanel)
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

class TBevel : public TGraphicControl {
  DECLARE_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value) {
    FShape = Value;
    Invalidate();
  }
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value) {
    FStyle = Value;
    Invalidate();
  }

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

class TShape : public TGraphicControl {
  DECLARE_CLASS(TShape, TGraphicControl)
public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value);
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value) {
    FShape = Value;
    Invalidate();
  }

protected:
  void Paint() override;

private:
  void StyleChanged(TObject*) { Invalidate(); }
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TShapeType FShape = stRectangle;
};

class TPaintBox : public TGraphicControl {
  DECLARE_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* AOwner);
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }
  using TGraphicControl::Canvas;

protected:
  void Paint() override;

private:
  TNotifyEvent FOnPaint;
};

class TImage : public TGraphicControl {
  DECLARE_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  // The canvas of the picture's bitmap, for drawing on the image: an empty picture first gets a
  // bitmap of the image's size, white. EInvalidOperation "Can only modify an image if it contains
  // a bitmap" when the picture holds another kind of graphic. Drawing on it repaints the image.
  TCanvas* Canvas();
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) {
    FStretch = Value;
    Invalidate();
  }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) {
    FCenter = Value;
    Invalidate();
  }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
  }

protected:
  void Paint() override;

private:
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false, FCenter = false, FTransparent = false;
};

// Ticks are window-timer messages of the timer's own utility window: never concurrent, none
// while disabled, at Interval 0 or without OnTimer; changing Interval or Enabled restarts the
// period.
class TTimer : public TComponent {
  DECLARE_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);
  void Loaded() override;

protected:
  virtual void Timer();

private:
  void UpdateTimer();
  void WndProc(TMessage& Message);
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
  HWND FWindowHandle = nullptr;
};

// A group box of radio buttons made from Items; ItemIndex is the checked one (-1: none).
class TRadioGroup : public TGroupBox {
  DECLARE_CLASS(TRadioGroup, TGroupBox)
public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;
  TStrings* Items() const;
  void SetItems(TStrings* Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  TRadioButton* Buttons(int Index) const { return FButtons.at(size_t(Index)); }
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;

protected:
  virtual void Changed();

private:
  void ItemsChanged(TObject* Sender);
  void ButtonClick(TObject* Sender);
  void UpdateButtons();
  std::unique_ptr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

// A box whose children may reach past its client area; its scroll bars move them (positions
// in pixels, 0 at the top-left of the content).
class TScrollBox : public TCustomControl {
  DECLARE_CLASS(TScrollBox, TCustomControl)
public:
  explicit TScrollBox(TComponent* AOwner);
  int HorzPosition() const { return FPosX; }
  int VertPosition() const { return FPosY; }
  void SetHorzPosition(int Value) { ScrollTo(Value, FPosY); }
  void SetVertPosition(int Value) { ScrollTo(FPosX, Value); }
  // The extent of the content: the children's far edges, scrolling undone.
  TSize ContentSize() const;
  void ScrollInView(TControl* AControl);
  void ScrollTo(int X, int Y);
  void Dispatch(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void UpdateScrollBars();
  int FPosX = 0, FPosY = 0;
  bool FScrolling = false;
  TScrollThumb FThumb;
};
