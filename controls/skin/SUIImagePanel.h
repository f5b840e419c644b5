#pragma once
// Two skinned panels. TsuiImagePanel shows a picture drawn normal, stretched or tiled,
// optionally over its parent's background, with a one-line caption. TsuiPanel is a caption
// panel with the look's caption bar and a small push/pop button that collapses the panel to its
// caption bar and expands it again in steps of 15 pixels (the pending messages run between the
// steps). Its Height is the expanded height; the control's real height is TControl::Height.

#include <memory>

#include "controls/skin/SUIThemes.h"
#include "platform/forms/ExtCtrls.h"

class TBitmap;
class TPicture;
class TsuiFileTheme;

enum TsuiDrawStyle { suiNormal, suiStretch, suiTile };
DECLARE_ENUM_TYPEINFO(TsuiDrawStyle, suiNormal, suiStretch, suiTile)

class TsuiCustomPanel : public TCustomPanel {
  DECLARE_CLASS(TsuiCustomPanel, TCustomPanel)
public:
  using FactoryArg = TComponent;
  explicit TsuiCustomPanel(TComponent* AOwner);
  ~TsuiCustomPanel() override;
  void Dispatch(TMessage& Message) override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool Transparent() const { return FTransparent; }
  // Stores, makes the picture's graphic transparent or opaque to match, repaints.
  virtual void SetTransparent(bool Value);
  // With a picture the panel takes its size (not the width when aligned to the top, bottom or
  // client; not the height when aligned left, right or client).
  void SetAutoSize(bool Value) override;
  TsuiDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TsuiDrawStyle Value);

protected:
  void Paint() override;
  void Resize() override;
  // Only a panel in a window of another toolkit would need its background filled; none exists
  // in this program, so it does nothing.
  virtual void RefreshBackground() {}
  virtual void CaptionChanged() {}
  virtual void PictureChanged();

private:
  void PictureChange(TObject* Sender);
  void SizeToPicture();
  std::unique_ptr<TPicture> FPicture;
  bool FTransparent = false;
  TsuiDrawStyle FDrawStyle = suiNormal;
};

class TsuiImagePanel : public TsuiCustomPanel {
  DECLARE_CLASS(TsuiImagePanel, TsuiCustomPanel)
public:
  explicit TsuiImagePanel(TComponent* AOwner) : TsuiCustomPanel(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
class TsuiPanel : public TCustomPanel {
  DECLARE_CLASS(TsuiPanel, TCustomPanel)
public:
  using FactoryArg = TComponent;
  static constexpr int Step = 15;
  explicit TsuiPanel(TComponent* AOwner);
  ~TsuiPanel() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustClientRect(TRect& Rect) override;

  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor CaptionFontColor() const { return FCaptionFontColor; }
  void SetCaptionFontColor(TColor Value);
  bool ShowButton() const { return FShowButton; }
  void SetShowButton(bool Value);
  // The expanded height; written while expanded it is also the control's height.
  int Height() const { return FExpandedHeight; }
  void SetHeight(int Value);
  TNotifyEvent OnPush() const { return FOnPush; }
  void SetOnPush(TNotifyEvent Value) { FOnPush = Value; }
  TNotifyEvent OnPop() const { return FOnPop; }
  void SetOnPop(TNotifyEvent Value) { FOnPop = Value; }

  bool Expanded() const { return FExpanded; }
  // The caption bar's height: its picture's, 20 without one.
  int BarHeight() const;
  // Where the push/pop button sits (client coordinates).
  TRect ButtonBox() const;
  void Collapse();
  void Expand();

protected:
  void Paint() override;
  void Resize() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::unique_ptr<TBitmap> FBar;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  TsuiUIStyle FUIStyle = DeepBlue;
  TColor FBorderColor = clBlack;
  TColor FCaptionFontColor = clBlack;
  bool FShowButton = true;
  int FExpandedHeight = 100;
  bool FExpanded = true;
  bool FMouseOverButton = false;
  bool FAnimating = false;
  TNotifyEvent FOnPush, FOnPop;
};
