#pragma once
// The blotter: a windowed container panel with a two-ring bevel and an optional picture tiled
// over its client area; child controls are aligned inside the bevel.
//
// As a dock site with AutoSize on, a blotter aligned to an edge and still of no size there takes
// the size of the first client docked into it.

#include <memory>

#include "controls/meters/VrControls.h"

class TCustomVrBlotter : public TVrCustomControl {
  DECLARE_CLASS(TCustomVrBlotter, TVrCustomControl)
public:
  explicit TCustomVrBlotter(TComponent* AOwner);
  ~TCustomVrBlotter() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

  TVrBevel* Bevel() const { return FBevel.get(); }
  void SetBevel(TVrBevel* Value) { FBevel->Assign(Value); }
  // Tiled over the client area; the setter copies the picture.
  TBitmap* BackImage() const { return FBackImage.get(); }
  void SetBackImage(TBitmap* Value);
  // A size or position change repaints the whole panel; otherwise only the old bevel strips.
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  // Unlocked, the panel counts as a tool control for the platform's query.
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // With AutoSize, a panel aligned top or bottom of height 0 (left or right of width 0) takes
  // the client's dock rectangle's height (width) before the docking; bottom and right grow
  // towards the top and left. Auto-sizing is refused meanwhile.
  void DockDrop(TDragDockObject* Source, int X, int Y) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

private:
  void BevelChanged(TObject* Sender);
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TVrBevel> FBevel;
  std::unique_ptr<TBitmap> FBackImage;
  bool FFullRepaint = true;
  bool FLocked = false;
  bool FDocking = false;
};

class TVrBlotter : public TCustomVrBlotter {
  DECLARE_CLASS(TVrBlotter, TCustomVrBlotter)
public:
  using TCustomVrBlotter::TCustomVrBlotter;
};
