// Sections: the family's cursors and anchor bitmaps; drag-and-drop objects; a control's own drag
// and drop; drag-start detection and the automatic platform drag; the middle-button scrolling
// anchor.

#include <algorithm>

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS_FACTORY(TcxDragAndDropObject, TObject)
IMPLEMENT_CLASS(TcxDragControlObject, TDragControlObject)

// ---------------------------------------------------------------------------------------------
// Cursors and anchor bitmaps

namespace {
// 16x16 arrow shapes drawn from a few strokes: the family's cursors are images of its own.
constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF;

void Plot(std::vector<uint32_t>& Px, int X, int Y, uint32_t C) {
  if (X >= 0 && X < 16 && Y >= 0 && Y < 16) Px[size_t(Y * 16 + X)] = C;
}

// A small triangle pointing in Direction (1 left, 2 right, 3 up, 4 down) centred at (CX, CY).
void Triangle(std::vector<uint32_t>& Px, int CX, int CY, int Direction) {
  for (int i = 0; i < 4; ++i)
    for (int j = -i; j <= i; ++j) {
      static const int DX[] = {0, -1, 1, 0, 0}, DY[] = {0, 0, 0, -1, 1};
      int along = 3 - i;
      int x = CX + DX[Direction] * along + (DX[Direction] == 0 ? j : 0);
      int y = CY + DY[Direction] * along + (DY[Direction] == 0 ? j : 0);
      Plot(Px, x, y, Black);
    }
}

HCURSOR MakeArrowsCursor(std::initializer_list<int> Directions, bool Dot) {
  std::vector<uint32_t> px(256, 0);
  static const int CX[] = {0, 3, 12, 7, 7}, CY[] = {0, 7, 7, 3, 12};
  for (int d : Directions) Triangle(px, CX[d], CY[d], d);
  if (Dot)
    for (int y = 6; y <= 8; ++y)
      for (int x = 6; x <= 8; ++x) Plot(px, x, y, x == 7 && y == 7 ? White : Black);
  return CreateCursorFromPixels(16, 16, px.data(), TPoint(7, 7));
}

HCURSOR MakeMarkCursor(bool Plus, bool Cross) {
  std::vector<uint32_t> px(256, 0);
  for (int i = 0; i < 10; ++i) Plot(px, i, i, Black); // the arrow's edge
  for (int i = 0; i < 10; ++i) Plot(px, 0, i, Black);
  if (Plus)
    for (int i = 9; i <= 15; ++i) {
      Plot(px, i, 12, Black);
      Plot(px, 12, i, Black);
    }
  if (Cross)
    for (int i = 9; i <= 15; ++i) {
      Plot(px, i, i, Black);
      Plot(px, 24 - i, i, Black);
    }
  return CreateCursorFromPixels(16, 16, px.data(), TPoint(0, 0));
}

// No drop here: a ring with a bar across it, centred on the hot spot.
HCURSOR MakeNoDropCursor() {
  std::vector<uint32_t> px(256, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
      if ((d >= 30 && d <= 49) || (x == y && d < 30)) Plot(px, x, y, Black);
    }
  return CreateCursorFromPixels(16, 16, px.data(), TPoint(7, 7));
}
} // namespace

void LoadFamilyCursors() {
  if (!Screen || Screen->Cursors(crDragCopy) != Screen->Cursors(crDefault)) return;
  struct TEntry {
    TCursor Id;
    HCURSOR Cursor;
  };
  const TEntry entries[] = {
      {crDragCopy, MakeMarkCursor(true, false)},
      {crFullScroll, MakeArrowsCursor({1, 2, 3, 4}, true)},
      {crHorScroll, MakeArrowsCursor({1, 2}, true)},
      {crVerScroll, MakeArrowsCursor({3, 4}, true)},
      {crUpScroll, MakeArrowsCursor({3}, true)},
      {crRightScroll, MakeArrowsCursor({2}, true)},
      {crDownScroll, MakeArrowsCursor({4}, true)},
      {crLeftScroll, MakeArrowsCursor({1}, true)},
      {crcxRemove, MakeMarkCursor(false, true)},
      {crcxVertSize, MakeArrowsCursor({3, 4}, false)},
      {crcxHorzSize, MakeArrowsCursor({1, 2}, false)},
      {crcxMultiDrag, MakeMarkCursor(true, true)},
      {crcxNoDrop, MakeNoDropCursor()},
      {crcxDrag, MakeMarkCursor(false, false)},
  };
  for (const TEntry& e : entries) Screen->SetCursors(e.Id, e.Cursor);
}

namespace {
// The anchor's picture: a 29x29 disc with the arrows of the scrollable directions.
std::unique_ptr<TBitmap> MakeAnchorBitmap(bool AHBar, bool AVBar) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(29, 29);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect(0, 0, 29, 29));
  c->Brush()->SetColor(clWindowText);
  c->FillRect(TRect(13, 13, 16, 16));
  auto arrow = [&](int X, int Y, int DX, int DY) {
    for (int i = 0; i < 4; ++i)
      for (int j = -i; j <= i; ++j)
        c->SetPixels(X + DX * (3 - i) + (DX == 0 ? j : 0), Y + DY * (3 - i) + (DY == 0 ? j : 0),
                     clWindowText);
  };
  if (AHBar) {
    arrow(6, 14, -1, 0);
    arrow(22, 14, 1, 0);
  }
  if (AVBar) {
    arrow(14, 6, 0, -1);
    arrow(14, 22, 0, 1);
  }
  return bmp;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Drag-and-drop objects

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl) : FControl(AControl) {}

TcxCanvas* TcxDragAndDropObject::Canvas() const { return FControl->GetActiveCanvas(); }

void TcxDragAndDropObject::SetFeedbackHidden(bool Value) {
  if (FFeedbackHidden == Value) return;
  FFeedbackHidden = Value;
  FeedbackHiddenChanged();
}

void TcxDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  (void)P;
  SetFeedbackHidden(false);
  Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  if (Accepted && IsCtrlPressed()) return crDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------------------------
// A control's own drag and drop

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass
                                 : TcxDragAndDropObjectClass::Of<TcxDragAndDropObject>();
}

TcxDragAndDropObject* TcxControl::GetDragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject = GetDragAndDropObjectClass().Create(this);
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  if (Value == ddsNone && !FFinishingDragAndDrop) DoCancelMode();
}

void TcxControl::BeginDragAndDrop() {
  TcxDragAndDropObject* obj = GetDragAndDropObject();
  TPoint p = ScreenToClient(GetMouseCursorPos());
  obj->CurMousePos = obj->PrevMousePos = p;
  obj->BeginDragAndDrop();
  SetMouseCapture(true);
  FSavedScreenCursor = Screen->Cursor();
  SetDragAndDropState(ddsInProcess);
}

void TcxControl::DragAndDrop(const TPoint& P, bool& Accepted) {
  TcxDragAndDropObject* obj = GetDragAndDropObject();
  obj->PrevMousePos = obj->CurMousePos;
  obj->CurMousePos = P;
  obj->DragAndDrop(P, Accepted);
}

void TcxControl::EndDragAndDrop(bool Accepted) {
  SetDragAndDropState(ddsNone);
  Screen->SetCursor(FSavedScreenCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  TcxDragAndDropObject* obj = GetDragAndDropObject();
  obj->EndDragAndDrop(Accepted);
  obj->AfterDragAndDrop(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  struct TClear {
    TcxControl* C;
    ~TClear() {
      C->FDragAndDropObject.reset();
      C->FFinishingDragAndDrop = false;
    }
  } clear{this};
  if (FDragAndDropState == ddsInProcess) EndDragAndDrop(Accepted);
  else if (FDragAndDropState == ddsStarting) SetDragAndDropState(ddsNone);
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) FinishDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Drag-start detection and the automatic platform drag

int DetectDragStart(HWND Wnd) {
  SetCapture(Wnd);
  TPoint c = GetMouseCursorPos();
  int t = Mouse->DragThreshold();
  TRect r(c.X - t, c.Y - t, c.X + t, c.Y + t);
  int result = 2;
  while (GetCapture() == Wnd) {
    MSG m;
    if (GetMessage(&m, nullptr, 0, 0) <= 0) {
      if (m.message == WM_QUIT) PostQuitMessage(int(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    if ((m.message == WM_KEYDOWN || m.message == WM_KEYUP) && m.wParam == VK_ESCAPE) break;
    if (m.message == WM_MOUSEMOVE && !PtInRect(r, m.pt)) {
      result = 1;
      break;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_MBUTTONUP) {
      result = 0;
      break;
    }
  }
  if (GetCapture() == Wnd) ReleaseCapture();
  return result;
}

std::unique_ptr<TDragControlObject> TcxControl::CreateDragObject() {
  return std::make_unique<TcxDragControlObject>(this);
}

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  TCustomControl::DoStartDrag(DragObject);
  if (DragObject) return;
  FDragObject = CreateDragObject(); // the previous drag's object goes now
  if (!CanStartDrag(FDragObject.get())) {
    FDragObject.reset();
    CancelDrag();
    return;
  }
  DragObject = FDragObject.get();
}

void TcxControl::AfterMouseDown(TMouseButton Button, int X, int Y) {
  if (Button == mbMiddle) {
    RunScrollingAnchor();
    return;
  }
  if (Button != mbLeft || DragMode() != dmAutomatic) return;
  if (GetIsDesigning() && !AllowAutoDragAndDropAtDesignTime(X, Y, {})) return;
  if (!CanDrag(X, Y)) return;
  TcxControlDestroyGuard guard(this);
  if (DetectDragStart(Handle()) == 1 && guard.Alive()) BeginDrag(false);
}

// ---------------------------------------------------------------------------------------------
// Scrolling anchor

TcxAnchorMotion CalculateAnchorMotion(TPoint Anchor, TPoint P, int AWidth, bool AHBar, bool AVBar,
                                      const TRect& AScreen) {
  TcxAnchorMotion m;
  int half = AWidth / 2;
  TRect dead(Anchor.X - half, Anchor.Y - half, Anchor.X - half + AWidth, Anchor.Y - half + AWidth);
  if (!AHBar) dead.Left = AScreen.Left, dead.Right = AScreen.Right;
  if (!AVBar) dead.Top = AScreen.Top, dead.Bottom = AScreen.Bottom;
  if (PtInRect(dead, P)) return m;
  m.Outside = true;
  int dx = P.X - Anchor.X, dy = P.Y - Anchor.Y;
  bool vertical = !AHBar || (AVBar && std::abs(dy) >= std::abs(dx));
  int distance = vertical ? std::abs(dy) : std::abs(dx);
  m.Direction = vertical ? (dy < 0 ? 3 : 4) : (dx < 0 ? 1 : 2);
  m.Speed = std::min((distance - half) / 5 + 1, 12);
  return m;
}

void TcxControl::RunScrollingAnchor() {
  bool h = HScrollBarVisible(), v = VScrollBarVisible();
  if ((!h && !v) || !HandleAllocated() || FAnchorScrolling) return;
  std::unique_ptr<TBitmap> bmp = MakeAnchorBitmap(h, v);
  int w = bmp->Width(), hgt = bmp->Height();
  TPoint anchor = GetMouseCursorPos();
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "",
                            WS_POPUP, anchor.X - w / 2, anchor.Y - hgt / 2, w, hgt, nullptr,
                            nullptr, nullptr, nullptr);
  // The picture and its outline; drawn again whenever the window asks (the window layer keeps
  // no pixels of a window that was covered).
  auto paintAnchor = [&](HDC DC) {
    BitBlt(DC, 0, 0, w, hgt, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clWindowText));
    HGDIOBJ oldPen = SelectObject(DC, pen);
    HGDIOBJ oldBrush = SelectObject(DC, GetStockObject(NULL_BRUSH));
    Ellipse(DC, 0, 0, w, hgt);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(pen);
  };
  if (wnd) {
    SetWindowRgn(wnd, CreateEllipticRgn(0, 0, w + 1, hgt + 1), false);
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
  }
  const TCursor idle = h && v ? crFullScroll : h ? crHorScroll : crVerScroll;
  static const TCursor ByDirection[] = {0, crLeftScroll, crRightScroll, crUpScroll, crDownScroll};
  TRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  int direction = 0, speed = 1, ticks = 0;
  bool leftDeadZone = false;
  TPoint last = anchor;
  Screen->SetCursor(idle);
  constexpr UINT_PTR TimerId = 0xCA70;
  SetTimer(Handle(), TimerId, 20, nullptr);
  SetMouseCapture(true);
  FAnchorScrolling = true;
  TcxControlDestroyGuard guard(this);
  HWND self = Handle();
  struct TEnd {
    TcxControlDestroyGuard& Guard;
    HWND Self, Anchor;
    TCursor Idle;
    ~TEnd() {
      if (GetCapture() == Self) ReleaseCapture();
      if (IsWindow(Self)) KillTimer(Self, TimerId);
      if (Anchor) DestroyWindow(Anchor);
      if (Screen) Screen->SetCursor(crDefault);
      if (TcxControl* c = Guard.Control()) c->FAnchorScrolling = false;
    }
  } end{guard, self, wnd, idle};
  while (guard.Alive() && GetCapture() == self) {
    MSG m;
    if (GetMessage(&m, nullptr, 0, 0) <= 0) {
      if (m.message == WM_QUIT) PostQuitMessage(int(m.wParam));
      return;
    }
    switch (m.message) {
    case WM_PAINT:
      if (m.hwnd == wnd) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        paintAnchor(dc);
        EndPaint(wnd, &ps);
        continue;
      }
      break;
    case WM_MOUSEMOVE:
      if (m.pt != last) {
        TcxAnchorMotion motion = CalculateAnchorMotion(anchor, m.pt, w, h, v, screen);
        direction = motion.Direction;
        speed = motion.Direction ? motion.Speed : speed;
        leftDeadZone = leftDeadZone || motion.Outside;
        Screen->SetCursor(direction ? ByDirection[direction] : idle);
        last = m.pt;
      }
      break;
    case WM_TIMER:
      if (m.hwnd == self && m.wParam == TimerId) {
        ++ticks;
        if (direction && ticks % (13 - speed) == 0) ScrollContent(direction);
        if (!guard.Alive()) return;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (m.wParam == VK_ESCAPE) {
        TranslateMessage(&m);
        DispatchMessage(&m);
        return;
      }
      break;
    case WM_MBUTTONUP:
      TranslateMessage(&m);
      DispatchMessage(&m);
      if (leftDeadZone) return;
      continue;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return; // ends the mode and goes nowhere
    default: break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}
