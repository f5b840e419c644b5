// Window shapes and override-redirect through Xlib and the shape extension.

#include "platform/user/X11Shape.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace detail {

namespace {
Display* Dpy(TXWindow W) { return static_cast<Display*>(W.Display); }

// The event and error bases are required by the call and not used here; only the presence of the
// extension counts.
bool HasShape(TXWindow W) {
  int event = 0, error = 0;
  return XShapeQueryExtension(Dpy(W), &event, &error) != 0;
}

// Empty and inverted rectangles are dropped, because the size casts would turn a negative width
// into a huge one: Left 10 and Right 5 would give 65531. The fields are 16 bits wide, so callers
// keep coordinates within that range.
std::vector<XRectangle> XRects(const std::vector<TRect>& Rects) {
  std::vector<XRectangle> out;
  out.reserve(Rects.size());
  for (const TRect& r : Rects)
    if (r.Right > r.Left && r.Bottom > r.Top)
      out.push_back({short(r.Left), short(r.Top), (unsigned short)(r.Right - r.Left),
                     (unsigned short)(r.Bottom - r.Top)});
  return out;
}
} // namespace

TXWindow XWindowOf(void* SdlWindow) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the structure the caller was built with, so it
  // is set before the query.
  SDL_VERSION(&info.version);
  if (!SdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(SdlWindow), &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return {};
  TXWindow w;
  w.Display = info.info.x11.display;
  w.Window = info.info.x11.window;
  return w;
}

void XSetOverrideRedirect(TXWindow W, bool On) {
  if (!W) return;
  XSetWindowAttributes a{};
  a.override_redirect = On ? True : False;
  // The mask makes the server take override_redirect alone; the other zeroed attributes are
  // ignored.
  XChangeWindowAttributes(Dpy(W), W.Window, CWOverrideRedirect, &a);
  // Xlib buffers requests; the flush sends this one now instead of at some later call that happens
  // to empty the buffer.
  XFlush(Dpy(W));
}

void XShowRaised(TXWindow W, bool Show) {
  if (!W) return;
  if (Show) XMapRaised(Dpy(W), W.Window);
  else XUnmapWindow(Dpy(W), W.Window);
  XFlush(Dpy(W));
}

void XMove(TXWindow W, int X, int Y) {
  if (!W) return;
  XMoveWindow(Dpy(W), W.Window, X, Y);
  XFlush(Dpy(W));
}

void XSetInputTransparent(TXWindow W) {
  if (!W || !HasShape(W)) return;
  // Setting a list of zero rectangles leaves an empty region. A None mask would do the opposite
  // and remove the shape.
  XShapeCombineRectangles(Dpy(W), W.Window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XFlush(Dpy(W));
}

void XSetBoundingShape(TXWindow W, const std::vector<TRect>& Rects, bool Whole) {
  if (!W || !HasShape(W)) return;
  if (Whole) XShapeCombineMask(Dpy(W), W.Window, ShapeBounding, 0, 0, None, ShapeSet);
  else {
    // With no usable rectangle the region is empty and nothing of the window shows, which differs
    // from Whole.
    std::vector<XRectangle> r = XRects(Rects);
    XShapeCombineRectangles(Dpy(W), W.Window, ShapeBounding, 0, 0, r.data(), int(r.size()),
                            ShapeSet, Unsorted);
  }
  XFlush(Dpy(W));
}

bool XShapeRects(TXWindow W, bool Input, std::vector<TRect>& Rects) {
  Rects.clear();
  if (!W || !HasShape(W)) return false;
  XSync(Dpy(W), False);
  int count = 0, ordering = 0;
  XRectangle* r =
      XShapeGetRectangles(Dpy(W), W.Window, Input ? ShapeInput : ShapeBounding, &count, &ordering);
  // X gives position and size, TRect holds edges: x 10 with width 20 becomes Left 10, Right 30.
  for (int i = 0; i < count; ++i)
    Rects.push_back(TRect(r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height));
  if (r) XFree(r);
  return true;
}

bool XHasWindowManager(TXWindow W) {
  if (!W) return false;
  Display* d = Dpy(W);
  // True asks for an existing atom only; None means nobody on this server has ever named it, so no
  // property can carry it.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A missing property also returns Success, with type None and count 0, hence the tests on both.
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

namespace {
// Writes the whole text to standard error with plain system calls: the process is ending and
// nothing that buffers or allocates may run.
void WriteError(const char* Text) {
  size_t left = std::strlen(Text);
  while (left > 0) {
    // A write may take only part of the text, so the loop goes on from the first unwritten byte.
    // An interrupted call is repeated; any other failure ends the attempt.
    const ssize_t n = write(STDERR_FILENO, Text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    Text += n;
    left -= size_t(n);
  }
}

int LostDisplay(Display* D) {
  WriteError(program_invocation_short_name);
  WriteError(": lost the display \"");
  if (const char* name = D ? DisplayString(D) : nullptr) WriteError(name);
  WriteError("\"\n");
  _exit(1);
}
} // namespace

void XEndProcessOnLostDisplay() { XSetIOErrorHandler(&LostDisplay); }

} // namespace detail
