#pragma once
// The picture preview window (TfmPicturePreview): one bitmap at its natural size in a modal,
// sizeable tool window that scrolls it, with the picture's size in pixels in the status bar.
// The fill-effects dialog shows its chosen picture with it. The bitmap is painted as it is on
// every repaint: resizing or scrolling the window never converts the picture again.
//
// GUI thread only.

#include "platform/forms/Forms.h"

class TBitmap;
class TStatusBar;
class TScrollBox;
class TdxPSPaintPanel;

class TfmPicturePreview : public TForm {
  DECLARE_CLASS(TfmPicturePreview, TForm)
public:
  // Shows the hourglass while the window is built; showing the window, or destroying it unshown,
  // puts the screen's cursor back.
  explicit TfmPicturePreview(TComponent* AOwner);
  ~TfmPicturePreview() override;

  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value) { FBitmap = Value; } // not owned
  // Sizes the panel and the window to the bitmap, writes its size into the status bar, then
  // shows the window modally.
  void Execute();
  // What Execute does before it shows the window.
  void Prepare();

  TStatusBar* StatusBar = nullptr;
  TScrollBox* ScrollBox = nullptr;
  TdxPSPaintPanel* PaintPanel = nullptr;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;

private:
  void PanelPaint(TObject* Sender);
  void RestoreCursor();
  TBitmap* FBitmap = nullptr;
  TCursor FSavedCursor = crDefault;
  bool FCursorChanged = false;
};

// Creates the window without owner, shows Bitmap in it modally and frees it.
void ShowPicturePreview(TBitmap* Bitmap);
