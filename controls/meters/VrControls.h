#pragma once
// Control bases of the meter library: a version-stamped component, a windowed and a window-less
// control with notification hooks, and their off-screen variants, which compose their whole
// picture on one bitmap and put it on the screen with one block copy.
//
// Off-screen painting of the window-less variant (TVrGraphicImageControl):
//   WM_PAINT (with a DC) -> drawing bitmap sized to the control -> Paint of the descendant:
//     PrepareBackground (Color, or in transparent mode the parent's picture under the control)
//     -> compose on BitmapCanvas() -> inherited Paint copies the bitmap at (0, 0).
// In transparent mode the background is captured from what the parent has just painted, and
// reused for repaints the control asks for itself (UpdateControl), so the parent need not erase
// and repaint under it first.
//
// Threads: the GUI thread only.

#include <memory>

#include "controls/meters/VrClasses.h"
#include "platform/forms/Controls.h"

// The library's version stamp, published by every base.
extern const char* const VrLibraryVersion; // "1.3"

// The screen cursor number under which the library installs its hand cursor.
constexpr TCursor crVrHandPoint = 99;

// ---------------------------------------------------------------------------------------------
class TVrComponent : public TComponent {
  DECLARE_CLASS(TVrComponent, TComponent)
public:
  explicit TVrComponent(TComponent* AOwner);
  const AnsiString& Version() const { return FVersion; }
  void SetVersion(const AnsiString& Value) { FVersion = Value; }

private:
  AnsiString FVersion;
};

// ---------------------------------------------------------------------------------------------
// A windowed control with the library's notifications: after the platform's own handling of
// mouse enter and leave, font change and text change, MouseEnter, MouseLeave, FontChanged and
// TextChanged run, each calling its hook when one is set.
class TVrCustomControl : public TCustomControl {
  DECLARE_CLASS(TVrCustomControl, TCustomControl)
public:
  explicit TVrCustomControl(TComponent* AOwner);
  const AnsiString& Version() const { return FVersion; }
  void SetVersion(const AnsiString& Value) { FVersion = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  // Repaints now, unless the component is being loaded.
  virtual void UpdateControl();
  void MouseEnter() override;
  void MouseLeave() override;
  using TCustomControl::FontChanged;
  virtual void FontChanged();
  virtual void TextChanged();
  // Hooks for descendants (not published): the sender is the control.
  void SetMouseEnterHook(TNotifyEvent Value) { FOnMouseEnterHook = Value; }
  void SetMouseLeaveHook(TNotifyEvent Value) { FOnMouseLeaveHook = Value; }
  void SetFontChangedHook(TNotifyEvent Value) { FOnFontChangedHook = Value; }
  void SetTextChangedHook(TNotifyEvent Value) { FOnTextChangedHook = Value; }

private:
  AnsiString FVersion;
  TNotifyEvent FOnMouseEnterHook, FOnMouseLeaveHook, FOnFontChangedHook, FOnTextChangedHook;
};

// A windowed control painting through one owned off-screen bitmap.
class TVrCustomImageControl : public TVrCustomControl {
  DECLARE_CLASS(TVrCustomImageControl, TVrCustomControl)
public:
  explicit TVrCustomImageControl(TComponent* AOwner);
  ~TVrCustomImageControl() override;

protected:
  // Sizes the bitmap to the control and fills it with Color.
  virtual void PrepareBackground();
  TCanvas* BitmapCanvas();
  // Copies the whole bitmap to the control's canvas at (0, 0).
  void Paint() override;

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// ---------------------------------------------------------------------------------------------
// A window-less control with the library's notifications (see TVrCustomControl).
class TVrGraphicControl : public TGraphicControl {
  DECLARE_CLASS(TVrGraphicControl, TGraphicControl)
public:
  explicit TVrGraphicControl(TComponent* AOwner);
  const AnsiString& Version() const { return FVersion; }
  void SetVersion(const AnsiString& Value) { FVersion = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  // Repaints now, unless the component is being loaded.
  virtual void UpdateControl();
  // With AutoSize on (and Align neither client nor custom): SetBounds with the current bounds
  // so that a descendant may enforce its size, repainting when the bounds stay; otherwise a
  // plain UpdateControl. Nothing while loading.
  virtual void UpdateAutoSize();
  // The same without the AutoSize condition, and without a repaint while loading.
  virtual void UpdateBounds();
  void MouseEnter() override;
  void MouseLeave() override;
  using TGraphicControl::FontChanged;
  virtual void FontChanged();
  virtual void TextChanged();
  void SetMouseEnterHook(TNotifyEvent Value) { FOnMouseEnterHook = Value; }
  void SetMouseLeaveHook(TNotifyEvent Value) { FOnMouseLeaveHook = Value; }
  void SetFontChangedHook(TNotifyEvent Value) { FOnFontChangedHook = Value; }
  void SetTextChangedHook(TNotifyEvent Value) { FOnTextChangedHook = Value; }

private:
  AnsiString FVersion;
  TNotifyEvent FOnMouseEnterHook, FOnMouseLeaveHook, FOnFontChangedHook, FOnTextChangedHook;
};

// The base of the needle meter, the shadow button and the scrolling text: see the top of this
// file.
class TVrGraphicImageControl : public TVrGraphicControl {
  DECLARE_CLASS(TVrGraphicImageControl, TVrGraphicControl)
public:
  explicit TVrGraphicImageControl(TComponent* AOwner);
  ~TVrGraphicImageControl() override;
  void Dispatch(TMessage& Message) override;

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

protected:
  void UpdateControl() override;
  virtual void PrepareBackground();
  TCanvas* BitmapCanvas();
  TBitmap* DrawingBitmap() const { return FBitmap.get(); }
  // Copies the drawing bitmap to the control's canvas; a transparent control then waits to
  // capture its background afresh.
  void Paint() override;
  // Whether the next PrepareBackground captures the background (test and descendant access).
  bool CapturePending() const { return FCapturePending; }

private:
  std::unique_ptr<TBitmap> FBackground; // what lies under the control (transparent mode)
  std::unique_ptr<TBitmap> FBitmap;     // the picture being composed
  bool FCapturePending = true;
  bool FTransparent = false;
};

// ---------------------------------------------------------------------------------------------
// Registers the library's classes (and the platform's TTimer) for stored form descriptions and
// installs the hand cursor as screen cursor crVrHandPoint. Idempotent; the library's unit
// start-up calls it too.
void RegisterMetersClasses();
