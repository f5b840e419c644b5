#pragma once
// TDragImageList: an image list that shows one of its images under the pointer while something
// is dragged. The image is drawn in a topmost popup window of its own that lets the mouse pass
// through and takes the shape of the image's opaque pixels; the window follows the pointer,
// placed at the pointer minus the image's hot spot.

#include "platform/gdi/ImgList.h"
#include "platform/user/Messages.h"

class TDragImageList : public TCustomImageList {
  DECLARE_CLASS(TDragImageList, TCustomImageList)
public:
  explicit TDragImageList(TComponent* AOwner);
  TDragImageList(int AWidth, int AHeight);
  ~TDragImageList() override;

  // The image to drag and its hot spot (the pixel of the image under the pointer); false when
  // Index names no image. While dragging, the shown image changes at once.
  bool SetDragImage(int Index, int HotSpotX, int HotSpotY);
  int DragIndex() const { return FDragIndex; }
  TPoint GetHotSpot() const { return FDragHotSpot; }

  // Starts showing the drag image with the pointer at (X, Y), in the client coordinates of
  // Window (null or the desktop window: screen coordinates); false when the drag image names no
  // image or a drag already runs. DragMove takes coordinates of the same window.
  bool BeginDrag(HWND Window, int X, int Y);
  bool DragMove(int X, int Y);
  bool EndDrag();
  void ShowDragImage();
  void HideDragImage();
  bool Dragging() const { return FDragging; }
  // The window showing the image (0 when not dragging).
  HWND DragWindow() const { return FDragWnd; }

private:
  TPoint ToScreen(int X, int Y) const;
  void Shape();
  void Paint(HDC DC);
  static LRESULT DragWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  int FDragIndex = 0;
  TPoint FDragHotSpot;
  bool FDragging = false;
  bool FShown = false;
  HWND FDragWnd = nullptr;
  HWND FDragOrigin = nullptr; // the Window of BeginDrag (null: the screen)
};
