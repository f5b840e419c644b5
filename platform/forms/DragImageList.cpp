// TDragImageList: the drag image in a topmost, click-through popup window that follows the
// pointer.

#include "platform/forms/DragImageList.h"

#include "platform/forms/Controls_internal.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

// Shows one image of the list at the pointer during a drag, in a popup window of its own.
// SetDragImage chooses the image and hot spot, BeginDrag creates, shapes and shows the window,
// DragMove moves it and EndDrag destroys it. FDragging guards the calls that need the window, and
// FShown tells whether it is visible. Painting comes back through DragWndProc, which finds the
// list by a window property.
IMPLEMENT_CLASS(TDragImageList, TCustomImageList)

namespace {
const char* const DragWindowClass = "TDragImageWindow";
const char* const DragListProp = "TDragImageList";
} // namespace

TDragImageList::TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
TDragImageList::TDragImageList(int AWidth, int AHeight) : TCustomImageList(AWidth, AHeight) {}

TDragImageList::~TDragImageList() {
  // The window's property points to this list, so the window has to go before the list does.
  EndDrag();
  detail::DragImagesDestroyed(this);
}

bool TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY) {
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FDragHotSpot = Point(HotSpotX, HotSpotY);
  // During a drag the new image needs its own region and place: with the pointer at 200,100 and a
  // hot spot of 8,8 the window moves to 192,92.
  if (FDragging) {
    Shape();
    InvalidateRect(FDragWnd, nullptr, true);
    TPoint p;
    GetCursorPos(&p);
    SetWindowPos(FDragWnd, HWND_TOPMOST, p.X - HotSpotX, p.Y - HotSpotY, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return true;
}

TPoint TDragImageList::ToScreen(int X, int Y) const {
  TPoint p = Point(X, Y);
  // Without an origin window, or with the desktop as origin, the point already counts as screen
  // coordinates.
  if (FDragOrigin && FDragOrigin != GetDesktopWindow()) ::ClientToScreen(FDragOrigin, &p);
  return p;
}

LRESULT TDragImageList::DragWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
  case WM_NCHITTEST:
    // The pointer is always over what lies beneath the image.
    return HTTRANSPARENT;
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  case WM_ERASEBKGND: return 1;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, &ps);
    // The property is missing until BeginDrag sets it and after EndDrag removes it; nothing is
    // drawn then.
    if (auto* list = static_cast<TDragImageList*>(GetProp(Wnd, DragListProp))) list->Paint(dc);
    EndPaint(Wnd, &ps);
    return 0;
  }
  default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

void TDragImageList::Paint(HDC DC) { DrawImage(DC, 0, 0, FDragIndex, ILD_NORMAL, true); }

// The window keeps the opaque pixels of the image only, so what lies beneath shows through the
// transparent ones.
void TDragImageList::Shape() {
  TBitmap mask;
  mask.SetSize(Width(), Height());
  DrawImage(mask.Canvas()->Handle(), 0, 0, FDragIndex, ILD_MASK, true);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Black mask pixels are the opaque ones. If pixels 3 to 6 of a row are black, start is 3 and x
  // ends at 7, the exclusive right edge of the run's rectangle.
  for (int y = 0; y < Height(); ++y) {
    int x = 0;
    while (x < Width()) {
      while (x < Width() && mask.Canvas()->Pixels(x, y) != clBlack) ++x;
      int start = x;
      while (x < Width() && mask.Canvas()->Pixels(x, y) == clBlack) ++x;
      if (x > start) {
        HRGN run = CreateRectRgn(start, y, x, y + 1);
        CombineRgn(rgn, rgn, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  // The system owns the region from here on, so it is not deleted as the runs are.
  SetWindowRgn(FDragWnd, rgn, true);
}

bool TDragImageList::BeginDrag(HWND Window, int X, int Y) {
  if (FDragging || FDragIndex < 0 || FDragIndex >= Count()) return false;
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc;
    wc.lpfnWndProc = &TDragImageList::DragWndProc;
    wc.lpszClassName = DragWindowClass;
    RegisterClass(wc);
    registered = true;
  }
  // Set before ToScreen, which converts from this window's client coordinates.
  FDragOrigin = Window;
  TPoint p = ToScreen(X, Y);
  HWND wnd = CreateWindowEx(
      WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
      DragWindowClass, "", WS_POPUP, p.X - FDragHotSpot.X, p.Y - FDragHotSpot.Y, Width(), Height(),
      nullptr, nullptr, nullptr, nullptr);
  if (!wnd) return false;
  SetProp(wnd, DragListProp, this);
  FDragWnd = wnd;
  // Shape needs FDragWnd, and ShowDragImage does nothing unless FDragging is set and FShown is
  // false.
  FDragging = true;
  FShown = false;
  Shape();
  ShowDragImage();
  return true;
}

bool TDragImageList::DragMove(int X, int Y) {
  if (!FDragging) return false;
  TPoint p = ToScreen(X, Y);
  return SetWindowPos(FDragWnd, HWND_TOPMOST, p.X - FDragHotSpot.X, p.Y - FDragHotSpot.Y, 0, 0,
                      SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TDragImageList::EndDrag() {
  if (!FDragging) return false;
  // The fields are cleared before the window is destroyed, so a call arriving meanwhile finds no
  // drag in progress.
  HWND wnd = FDragWnd;
  FDragWnd = nullptr;
  FDragging = false;
  FShown = false;
  FDragOrigin = nullptr;
  RemoveProp(wnd, DragListProp);
  DestroyWindow(wnd);
  return true;
}

void TDragImageList::ShowDragImage() {
  if (!FDragging || FShown) return;
  FShown = true;
  // SW_SHOWNA shows the image without taking activation from the window being dragged from.
  ShowWindow(FDragWnd, SW_SHOWNA);
}

void TDragImageList::HideDragImage() {
  if (!FDragging || !FShown) return;
  FShown = false;
  ShowWindow(FDragWnd, SW_HIDE);
}
