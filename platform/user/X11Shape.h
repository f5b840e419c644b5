#pragma once
// The X11 calls the SDL2 backend makes itself, where SDL has none: window shapes (the bounding
// region that shows and the input region that takes the pointer) and override-redirect. Kept
// apart from the backend so that the X headers' macros stay out of the window layer.

#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace detail {

// An X window: the display connection (a Display*) and the window's id.
struct TXWindow {
  void* Display = nullptr;
  unsigned long Window = 0;
  explicit operator bool() const { return Display && Window; }
};

// The X window behind an SDL window (an SDL_Window*); none on other desktops.
TXWindow XWindowOf(void* SdlWindow);
// The window left to the window manager or not (before it is mapped).
void XSetOverrideRedirect(TXWindow W, bool On);
// Shown above the other windows (raised when it is shown already) or hidden, without the input
// focus that SDL hands a window it shows on a display with no window manager.
void XShowRaised(TXWindow W, bool Show);
void XMove(TXWindow W, int X, int Y);
// The pointer passes through the window to what lies beneath it (an empty input region).
void XSetInputTransparent(TXWindow W);
// The window shows only Rects (window coordinates); Whole restores the full rectangle.
void XSetBoundingShape(TXWindow W, const std::vector<TRect>& Rects, bool Whole);
// The bounding or input rectangles the X server holds for the window (window coordinates);
// false when the server has no shape extension.
bool XShapeRects(TXWindow W, bool Input, std::vector<TRect>& Rects);

// Whether a window manager runs on the window's screen (one that announces itself on the root
// window, as every current one does). Without one nobody hands a window the keyboard focus but
// the program itself.
bool XHasWindowManager(TXWindow W);

// From now on a lost connection to an X display (the server ended, the link broke) ends the
// process at once with status 1, after one line on standard error: "<program>: lost the
// display "<name>"". Nothing runs after it (no exit handler, no destructor) that could wait on
// the dead connection; the X library's own handler would call exit, whose handlers would.
void XEndProcessOnLostDisplay();

} // namespace detail
