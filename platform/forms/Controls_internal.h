#pragma once
// Hooks between the control classes and the drag machinery (ControlsDrag.cpp), and what the
// control classes and forms share in painting.

#include "platform/forms/Controls.h"

namespace detail {
// A control's canvas bound to the device context of one paint, with the control's font and
// colour, for as long as the object lives (also when painting raises): the canvas is locked,
// and on leaving it lets go of the DC and is unlocked. Every paint path binds its canvas
// through this object.
class TCanvasBinding {
public:
  TCanvasBinding(TCanvas* Canvas, HDC DC, TFont* Font, TColor Color);
  // The same, leaving the canvas's brush as it is.
  TCanvasBinding(TCanvas* Canvas, HDC DC, TFont* Font);
  ~TCanvasBinding();
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
  TCanvas* FCanvas;
};

// Offers a message that reached Control's WndProc to the running drag: the source's mouse
// messages, Esc and Ctrl from any control, the loss of the capture the drag holds. True when
// the drag consumed it.
bool DragFilterMessage(TControl* Control, TMessage& Message);
// Control is being destroyed: a drag of it ends silently, and it stops being the target.
void DragControlDestroyed(TControl* Control);
// Images are being destroyed: a drag showing them stops using them.
void DragImagesDestroyed(TDragImageList* Images);
// The window of the control under a screen point that a drag may drop on (0: none).
HWND DragFindWindow(TPoint Pos);
} // namespace detail
