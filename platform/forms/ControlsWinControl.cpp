// TWinControl, TCustomControl, TGraphicControl: windows on demand, the window procedure that
// routes messages to controls, alignment of children, painting, focus, tab order and keys.

#include <algorithm>
#include <unordered_map>

#include "platform/forms/Controls.h"
#include "platform/forms/Controls_internal.h"
#include "platform/forms/DockTree.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Ties control objects to windows that are made when a handle is first needed. ControlWndProc
// finds the control for a window and sends the message through its WindowProc to Dispatch, from
// which unhandled window messages fall to DefaultHandler and DefWindowProc. Children without a
// window get mouse messages and painting from their parent, in their own coordinates. Once a
// window exists its rectangle leads: SetBounds asks the window to move, WM_WINDOWPOSCHANGED brings
// the result back into the fields, and a new size realigns the children.
BEGIN_PUBLISHED(TWinControl, TControl)
  PUBLISH_PROPERTY_STORED(TabOrder, IsTabOrderStored)
  PUBLISH_PROPERTY_DEFAULT(TabStop, false)
  PUBLISH_PROPERTY_DEFAULT(DoubleBuffered, false)
  PUBLISH_PROPERTY_DEFAULT(ImeMode, imDontCare)
  PUBLISH_PROPERTY_DEFAULT(ImeName, "")
  PUBLISH_PROPERTY_DEFAULT(DockSite, false)
  PUBLISH_PROPERTY_DEFAULT(UseDockManager, false)
  PUBLISH_PROPERTY(OnEnter)
  PUBLISH_PROPERTY(OnExit)
  PUBLISH_PROPERTY(OnKeyDown)
  PUBLISH_PROPERTY(OnKeyUp)
  PUBLISH_PROPERTY(OnKeyPress)
  PUBLISH_PROPERTY(OnMouseWheel)
  PUBLISH_PROPERTY(OnMouseWheelDown)
  PUBLISH_PROPERTY(OnMouseWheelUp)
  PUBLISH_PROPERTY_STORED(Ctl3D, IsCtl3DStored)
  PUBLISH_PROPERTY_DEFAULT(ParentCtl3D, true)
  PUBLISH_DOCK_SITE_EVENTS
END_PUBLISHED(TWinControl, TControl)

IMPLEMENT_CLASS(TCustomControl, TWinControl)
IMPLEMENT_CLASS(TGraphicControl, TControl)

namespace {
const char* const ControlClassName = "TFormsControl";
// The control whose window CreateWindowEx is making just now. The first message for an unknown
// window is taken to be from that window, and ControlWndProc clears the pointer at once.
TWinControl* gCreationControl = nullptr;

// Allocated once and not freed, so the table can still be used by messages that arrive while
// static objects are being destroyed.
std::unordered_map<HWND, TWinControl*>& WindowTable() {
  static auto* t = new std::unordered_map<HWND, TWinControl*>();
  return *t;
}

// DCs handed to control canvases: from the window layer (released there) or memory DCs made
// for measuring before a window exists (deleted).
std::unordered_map<uint32_t, HWND>& CanvasDCs() {
  static auto* t = new std::unordered_map<uint32_t, HWND>();
  return *t;
}

// Picks the context by what the object has: its own window's, else the parent window's cut down to
// the control's rectangle, else a memory context.
HDC CanvasGetDC(TObject* Object) {
  HWND wnd = nullptr;
  TPoint org;
  TRect clip;
  bool clipped = false;
  if (auto* w = dynamic_cast<TWinControl*>(Object)) {
    if (w->HandleAllocated()) wnd = w->Handle();
  } else if (auto* c = dynamic_cast<TControl*>(Object)) {
    if (c->Parent() && c->Parent()->HandleAllocated()) {
      wnd = c->Parent()->Handle();
      org = Point(c->Left(), c->Top());
      clip = TRect(0, 0, c->Width(), c->Height());
      clipped = true;
    }
  }
  HDC dc = wnd ? ::GetDC(wnd) : CreateCompatibleDC(nullptr);
  if (wnd && clipped) {
    // Makes the control's top left the drawing origin: for a control at (10, 20) the window origin
    // becomes (-10, -20), so drawing at (0, 0) lands at (10, 20). The clip rectangle is in logical
    // coordinates and therefore has to follow.
    SetWindowOrgEx(dc, -org.X, -org.Y, nullptr);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  }
  // Remembers how the context was obtained; a null window marks a memory context, which
  // CanvasReleaseDC must delete and not release.
  CanvasDCs()[dc.Id] = wnd;
  return dc;
}

void CanvasReleaseDC(TObject*, HDC DC) {
  auto& t = CanvasDCs();
  auto it = t.find(DC.Id);
  if (it == t.end()) return;
  HWND wnd = it->second;
  t.erase(it);
  if (wnd) ::ReleaseDC(wnd, DC);
  else DeleteDC(DC);
}

void RegisterControlClass() {
  static bool done = false;
  if (done) return;
  done = true;
  TControlCanvas::SetDCProvider(&CanvasGetDC, &CanvasReleaseDC);
  WNDCLASS wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &ControlWndProc;
  wc.lpszClassName = ControlClassName;
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  RegisterClass(wc);
}

bool IsMouseMsg(UINT Msg) {
  // The wheel is left out because its position is in screen coordinates, while IsControlMouseMsg
  // reckons in client coordinates.
  return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL;
}
} // namespace

LRESULT ControlWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto& table = WindowTable();
  auto it = table.find(Wnd);
  TWinControl* c = it == table.end() ? nullptr : it->second;
  // Messages arrive before CreateWindowEx returns, when the table does not know the window yet.
  // The control under creation is bound here so that it sees them too.
  if (!c && gCreationControl) {
    c = gCreationControl;
    // Cleared before the message is handled, so that another window created by a handler is not
    // mistaken for this control's.
    gCreationControl = nullptr;
    c->FHandle = Wnd;
    table[Wnd] = c;
  }
  if (!c) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  try {
    // Goes through the replaceable WindowProc, which lets a hook such as TDockTree::SiteWndProc
    // see the message.
    c->WindowProc()(m);
  } catch (...) {
    // The loop must survive a failing handler; the application reports it (EAbort silently).
    Application->HandleException(c);
  }
  if (Msg == WM_NCDESTROY) {
    // Looked up again, as the handler may have changed the table or destroyed the control; neither
    // the old iterator nor c is relied on after the call.
    auto again = table.find(Wnd);
    if (again != table.end()) {
      again->second->FHandle = nullptr;
      table.erase(again);
    }
  }
  return m.Result;
}

TWinControl* FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  auto& table = WindowTable();
  auto it = table.find(Wnd);
  return it == table.end() ? nullptr : it->second;
}

HWND detail::DragFindWindow(TPoint Pos) {
  // Up from the window under the point to the nearest control window, through child windows
  // only: the owner of a top-level window that is no control is not under the point.
  HWND wnd = WindowFromPoint(Pos);
  while (wnd && !FindControl(wnd)) {
    if (!(GetWindowLong(wnd, GWL_STYLE) & WS_CHILD)) return nullptr;
    wnd = GetParent(wnd);
  }
  return wnd;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* w = FindControl(detail::DragFindWindow(Pos));
  if (!w) return nullptr;
  // AllowDisabled applies to the child looked up here; the window's own control is returned even
  // when it is disabled.
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

// ---------------------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // Its canvas may measure text before any window of the process exists (a control's Loaded):
  // the canvas then needs the DC provider already.
  RegisterControlClass();
  FBrush.reset(new TBrush());
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  // A drag of this control ends before its window goes (and with it the drag's capture).
  detail::DragControlDestroyed(this);
  // Goes first, while the site is whole, since its destructor restores the site's window
  // procedure. The pointer is then cleared because DockClientLeft tests it for each child removed
  // below.
  delete FDockManager;
  FDockManager = nullptr;
  if (TCustomForm* f = GetParentForm(this, false); f && f != this) f->DefocusControl(this, true);
  // Destroying the window takes the child windows with it, and each clears its control's FHandle
  // on WM_NCDESTROY.
  DestroyHandle();
  // Children go with their parent.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    // Removing the child clears its FParent, so its destructor does not call back into this list.
    RemoveControl(c);
    delete c;
  }
  if (FParent) FParent->RemoveControl(this);
  FBrush.reset();
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    // Making the parent's window also makes those of its window children, perhaps this one, which
    // is why FHandle is tested again.
    if (FParent) FParent->HandleNeeded();
    if (!FHandle) CreateHandle();
  }
  return FHandle;
}

// Turns the control's fields into window parameters. Ctl3DChanged calls this too, merely to
// compare styles, so an override should do no more than fill in Params.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FVisible) Params.Style |= WS_VISIBLE;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's handle creates the parent's window if it has none. Without a parent
  // control the window goes into FParentWindow.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClassStyle = CS_DBLCLKS;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  RegisterControlClass();
  gCreationControl = this;
  HWND h = CreateWindowEx(Params.ExStyle, ControlClassName, Params.Caption.c_str(), Params.Style,
                          Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent,
                          nullptr, nullptr, nullptr);
  // Cleared here as well, for a creation that failed before any message claimed the pointer.
  gCreationControl = nullptr;
  if (!h) throw EOSError("Error creating window for " + Name() + ": " + ClassName());
  // Usually ControlWndProc has bound the window already; this covers a creation during which no
  // message reached it.
  if (!FHandle) {
    FHandle = h;
    WindowTable()[h] = this;
  }
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A style without WS_CHILD, as an override of CreateParams may choose, needs no parent.
  if ((p.Style & WS_CHILD) && !p.WndParent)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  {
    FControlState.Include(csCreating);
    // Removes csCreating also when CreateWindowHandle throws.
    TScopeExit created([this] { FControlState.Exclude(csCreating); });
    CreateWindowHandle(p);
  }
  // A new window is told its font, as the class library tells it (an edit resets its margins).
  if (FHandle) Perform(WM_SETFONT, WPARAM(FFont->Handle().Id), 1);
  // The window may have been given another size than asked (a top-level frame's limits).
  UpdateSizeFromWindow();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Children created without a window get theirs now, each going on to its own children, so the
  // whole tree below exists afterwards.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
  FixupTabList();
}

void TWinControl::FixupTabList() {
  // The window order of siblings follows the tab order, so the window layer's own traversal
  // agrees with ours.
}

void TWinControl::DestroyWnd() {
  if (FHandle) DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  FControlState.Include(csDestroyingHandle);
  DestroyWnd();
  FControlState.Exclude(csDestroyingHandle);
  // As a rule WM_NCDESTROY has cleared this already; setting it again leaves no stale handle
  // whatever an override of DestroyWnd does.
  FHandle = nullptr;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Asked before the old window goes, as the focus is lost with it.
  bool focused = Focused();
  DestroyHandle();
  HandleNeeded();
  if (focused && CanFocus()) ::SetFocus(FHandle);
}

// SW_SHOWNA shows the window without activating it, so making a control visible does not move the
// activation.
void TWinControl::UpdateShowing() {
  if (!FHandle) return;
  ::ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetTextBuf(const AnsiString& Value) {
  FText = Value;
  // Straight to the window layer's copy (the caption it draws): our own WM_SETTEXT handling
  // would come back here.
  if (FHandle) DefWindowProc(FHandle, WM_SETTEXT, 0, LPARAM(Value.c_str()));
}

void TWinControl::InsertControl(TControl* AControl) {
  // Records the client size the first child is placed in. ApplyAnchors measures later growth from
  // it, so it has to be known before any resize.
  if (!FAlignSizeKnown) {
    TRect r = GetClientRect();
    FAlignClientW = r.Width();
    FAlignClientH = r.Height();
    FAlignSizeKnown = true;
  }
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(w);
    // Without a window here the child waits; CreateHandle will make its window together with this
    // one.
    if (FHandle) w->HandleNeeded();
  }
  AControl->Invalidate();
  // Sent when the child is already in the list, just as RemoveControl sends its message while the
  // child is still there, so a receiver finds it in both cases.
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 1);
  AControl->RequestAlign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The form gives up the control as its focused one before the window is destroyed.
    if (TCustomForm* f = GetParentForm(this, false)) f->DefocusControl(w, true);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    w->DestroyHandle();
  } else {
    // A control without a window is drawn on this one, so its area is invalidated while it still
    // has its parent.
    AControl->Invalidate();
  }
  if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
  if (MouseControl() == AControl) SetMouseControl(nullptr);
  // Searched again because the calls above run handlers that may have changed the list and made
  // the first iterator stale.
  FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
  DockClientLeft(AControl);
  AControl->FParent = nullptr;
  // During destruction the remaining children are about to go as well, so they are not laid out
  // again.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// Passes the request up with this control as the child to show, so an override in an ancestor
// hears about its own direct child.
void TWinControl::ShowControl(TControl* AControl) {
  (void)AControl;
  if (FParent) FParent->ShowControl(this);
}

// A control counts as containing itself; a null control gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  // Runs from the last child to the first, because PaintControls paints forward and the last one
  // lies on top. A hidden child, or a disabled one when those are not allowed, lets the child
  // beneath be found.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    bool win = dynamic_cast<TWinControl*>(c) != nullptr;
    if (win && !AllowWinControls) continue;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (PtInRect(c->BoundsRect(), Pos)) return c;
  }
  return nullptr;
}

// The order is not stored but is the position in the parent's FTabList, so moving one control
// renumbers its siblings. The result is -1 without a parent.
int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // During reading later siblings may not exist yet, so the number is kept and the parent's
  // ReadState puts the control in its place.
  if (ComponentState().Contains(csReading)) {
    FReadTabOrder = std::max(Value, 0);
    return;
  }
  if (!FParent) return;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  if (Value < 0) Value = 0;
  // The control has been taken out already, so the size counts the others: with three siblings a
  // value of 5 becomes 2, the last place.
  if (Value > int(l.size())) Value = int(l.size());
  l.insert(l.begin() + Value, this);
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  TControlStyle style = ControlStyle();
  if (Value) style.Include(csParentBackground);
  else style.Exclude(csParentBackground);
  SetControlStyle(style);
  Invalidate();
}

// Compares the order of FControls with the tab order, both limited to siblings of the same owner.
// With children A, B, C and tab order A, C, B the second pair differs and the answer is true. It
// holds for the whole group of siblings and not just for this control.
bool TWinControl::IsTabOrderStored() const {
  if (!FParent) return false;
  std::vector<const TWinControl*> written;
  for (const TControl* c : FParent->FControls)
    if (auto* w = dynamic_cast<const TWinControl*>(c); w && w->Owner() == Owner())
      written.push_back(w);
  size_t next = 0;
  for (const TWinControl* w : FParent->FTabList)
    if (next < written.size() && w->Owner() == Owner() && written[next++] != w) return true;
  return false;
}

void TWinControl::ReadState(TReader* Reader) {
  TControl::ReadState(Reader);
  // The children read with a tab order take their places in rising order: each one placed
  // moves only those not placed yet.
  std::vector<TWinControl*> read;
  // A number of 0 or more marks a child whose order was read and not yet applied; it goes back to
  // -1 on placing, so a second ReadState does not move the child again.
  for (TWinControl* w : FTabList)
    if (w->FReadTabOrder >= 0) read.push_back(w);
  std::stable_sort(read.begin(), read.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->FReadTabOrder < b->FReadTabOrder;
  });
  for (TWinControl* w : read) {
    const int order = w->FReadTabOrder;
    w->FReadTabOrder = -1;
    auto& l = FTabList;
    l.erase(std::find(l.begin(), l.end(), w));
    // With the list A, B, C and the numbers 2, 0, 1 the steps give B, A, C, then B, C, A, and A
    // stays last. The limit covers numbers beyond the end, as when some siblings were not read.
    l.insert(l.begin() + std::min(order, int(l.size())), w);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (!SetIfChanged(FTabStop, Value)) return;
  if (FHandle) {
    // The live window's style bit is changed in place, so the window need not be created again.
    LONG_PTR s = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (s | WS_TABSTOP) : (s & ~LONG_PTR(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Lists each control directly before its own descendants, which is the order tabbing follows.
// Hidden and disabled ones are included; FindNextControl filters them.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this), false);
  // Without a form the control's own flags decide and its parents are not looked at.
  if (!form) return FVisible && FEnabled;
  // The form's own visibility does not count: a control of a hidden form may become its
  // active control before the form shows.
  for (const TWinControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this, false);
  // Goes through the form so that it can keep track of its active control. A control without a
  // form, or the form itself, takes the focus directly, creating its window if needed.
  if (form && form != this) form->FocusControl(this);
  else if (CanFocus()) ::SetFocus(Handle());
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // For an unknown or null control the search starts one step outside: forward from the last
  // entry, so that the first step reaches entry 0, and backward from entry 0, so that it reaches
  // the last.
  int start = found == list.end() ? (GoForward ? n - 1 : 0) : int(found - list.begin());
  int i = start;
  // Tries each entry once and the starting one last, so CurControl itself is returned when it is
  // the one that qualifies.
  do {
    if (GoForward) i = (i + 1) % n;
    else i = (i == 0 ? n : i) - 1;
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // A search by tab stops covers all nested controls; one that ignores them stays among the direct
  // children of this control.
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next) next->SetFocus();
}

void TWinControl::EnableAlign() {
  // Realigns when the outermost DisableAlign ends, and then just if AlignControls was called in
  // between and left its note.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  TRect r = GetClientRect();
  AlignControls(nullptr, r);
}

void TWinControl::ApplyAnchors(const TRect& NewClient) {
  // Works with the change since the last layout and not with the absolute size, so the remembered
  // size must be updated on each pass or the same change would be applied twice.
  int dx = NewClient.Width() - FAlignClientW, dy = NewClient.Height() - FAlignClientH;
  FAlignClientW = NewClient.Width();
  FAlignClientH = NewClient.Height();
  if (dx == 0 && dy == 0) return;
  for (TControl* c : FControls) {
    if (c->Align() != alNone) continue;
    TAnchors a = c->Anchors();
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    // If the client area widens from 200 to 250, a child anchored left and right grows by 50, one
    // anchored right alone moves by 50, and one without akRight stays. Height works the same way.
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) w += dx;
      else l += dx;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h += dy;
      else t += dy;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  if (!FAlignSizeKnown) {
    FAlignClientW = Rect.Width();
    FAlignClientH = Rect.Height();
    FAlignSizeKnown = true;
  }
  // Returns before ApplyAnchors, so the remembered size stays old and the later layout still sees
  // the full change.
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  FControlState.Exclude(csAlignmentNeeded);
  // The children's SetBounds calls ask for alignment again; the raised level turns those requests
  // into a note and prevents recursion. The guard lowers the level directly and not through
  // EnableAlign, so the note does not start another pass.
  ++FAlignLevel;
  TScopeExit aligned([this] { --FAlignLevel; });
  // Comes before AdjustClientRect because the remembered size is that of the unadjusted client
  // area.
  ApplyAnchors(Rect);
  AdjustClientRect(Rect);
  // The order decides who gets the corners. In a client area of 100 by 100 an alTop child 20 high
  // takes the full width, an alLeft child 30 wide then runs from 20 to 100, and alClient gets what
  // is left from (30, 20) on.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // Controls keep their order along the side they fill: the one nearer the side first.
    auto key = [align](TControl* c) {
      switch (align) {
      case alTop: return c->Top();
      // The far edge is negated so that the control nearest the bottom sorts first; alRight does
      // the same.
      case alBottom: return -(c->Top() + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(c->Left() + c->Width());
      default: return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](TControl* a, TControl* b) { return key(a) < key(b); });
    for (TControl* c : list) {
      int w = Rect.Width(), h = Rect.Height();
      switch (align) {
      case alTop:
        c->SetBounds(Rect.Left, Rect.Top, w, c->Height());
        // Uses the height the child really has after SetBounds, which may differ from the one
        // asked for.
        Rect.Top += c->Height();
        break;
      case alBottom:
        c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), w, c->Height());
        Rect.Bottom -= c->Height();
        break;
      case alLeft:
        c->SetBounds(Rect.Left, Rect.Top, c->Width(), h);
        Rect.Left += c->Width();
        break;
      case alRight:
        c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), h);
        Rect.Right -= c->Width();
        break;
      // Rect is not reduced here, so several alClient children share the same area. The sides may
      // have used up more than there was, hence the limit at 0.
      case alClient: c->SetBounds(Rect.Left, Rect.Top, std::max(0, w), std::max(0, h)); break;
      default: break;
      }
    }
  }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Exact within the window layer's coordinate space, brought to its edge beyond.
  ALeft = BoundCoordinate(ALeft);
  ATop = BoundCoordinate(ATop);
  AWidth = BoundExtent(AWidth);
  AHeight = BoundExtent(AHeight);
  // Without a window, or during loading, the fields are set first and an existing window follows
  // them. In the other case the window decides and the fields follow it.
  if (!FHandle || ComponentState().Contains(csLoading)) {
    TRect before = GetClientRect();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FHandle)
      ::SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    TRect after = GetClientRect();
    if (before.Width() != after.Width() || before.Height() != after.Height()) Realign();
    return;
  }
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  // The wanted size passes through automatic sizing, then the constraints and last CanResize. A
  // refusal there keeps the old size, but a change of position still goes through.
  if (FAutoSize) CanAutoSize(AWidth, AHeight);
  ConstrainedResize(AWidth, AHeight);
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The window reports its new rectangle (WM_WINDOWPOSCHANGED), which updates the fields.
  ::SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::UpdateBoundsRect(const TRect& R) { TControl::UpdateBoundsRect(R); }

void TWinControl::UpdateSizeFromWindow() {
  if (!FHandle) return;
  TRect r;
  if (::GetParent(FHandle) && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD)) {
    // A child's rectangle in its parent's client area, read as it is: a round trip through
    // screen coordinates would lose it for windows nested past the edge of the coordinate space.
    WINDOWPLACEMENT pl;
    GetWindowPlacement(FHandle, &pl);
    r = pl.rcNormalPosition;
  } else {
    GetWindowRect(FHandle, &r);
  }
  // Ends the round trip when the window just confirms what the fields already hold, so nothing is
  // laid out again.
  if (r == BoundsRect()) return;
  // Worked out before UpdateBoundsRect overwrites the old size in the fields.
  bool sized = r.Width() != FWidth || r.Height() != FHeight;
  UpdateBoundsRect(r);
  if (FParent) FParent->Invalidate();
  if (sized) {
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
  }
  // Asked for after a mere move too, so that the parent can put an aligned control back in its
  // place.
  RequestAlign();
}

TRect TWinControl::GetClientRect() const {
  if (FHandle) {
    TRect r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window: the control's extent less what its bevel and border will take.
  const TRect r = DeflateByBevelBorder(TControl::GetClientRect());
  // Client coordinates begin at (0, 0), so just the size of the reduced rectangle is kept: 100 by
  // 50 with 3 taken on each side gives 94 by 44.
  return TRect(0, 0, r.Width(), r.Height());
}

TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    TPoint p;
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::ClientOrigin();
}

bool TWinControl::Showing() const {
  if (FHandle) return IsWindowVisible(FHandle);
  return TControl::Showing();
}

void TWinControl::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  if (FHandle) EnableWindow(FHandle, Value);
  // A disabled control must not keep the focus, so its form is told to give it up.
  if (!Value && Focused())
    if (TCustomForm* f = GetParentForm(this, false)) f->DefocusControl(this, false);
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TWinControl::Invalidate() {
  // A control marked csOpaque covers its whole area when painting, so its background is not erased
  // first, which would flicker.
  if (FHandle) ::InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Repaint() {
  if (!FHandle) return;
  ::RedrawWindow(FHandle, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWinControl::Update() {
  if (FHandle) ::UpdateWindow(FHandle);
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  // Keeps the parent's layout from running while the children move one by one.
  DisableAlign();
  for (TControl* c : FControls)
    c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  // The note is dropped and the level lowered by hand, because EnableAlign would realign and pull
  // aligned children back from their scrolled places.
  FControlState.Exclude(csAlignmentNeeded);
  --FAlignLevel;
  Invalidate();
}

void TWinControl::Broadcast(TMessage& Message) {
  std::vector<TControl*> copy = FControls;
  for (TControl* c : copy) {
    c->WindowProc()(Message);
    // The first child that answers with a result other than 0 ends the round, so a dialog key is
    // used by one control at most.
    if (Message.Result != 0) return;
  }
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // With First given, painting starts at that child and takes in those above it; a First that is
  // not in the list paints nothing.
  auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    TRect r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    TPoint org;
    GetWindowOrgEx(DC, &org);
    // Moves the origin relative to the present one, so it also works in a context that is shifted
    // already. SaveDC and RestoreDC undo the origin and the clip before the next child.
    SetWindowOrgEx(DC, org.X - c->Left(), org.Y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, HdcToWParam(DC), 0);
    RestoreDC(DC, saved);
  }
  // The dock frames are drawn over a complete pass and left out of a partial one that starts at
  // First.
  if (FDockManager && First == nullptr) FDockManager->PaintSite(DC);
}

// Draws nothing here; TCustomControl overrides it to run Paint on its canvas.
void TWinControl::PaintWindow(HDC) {}

int TScrollThumb::Position(HWND Wnd, int Bar, WPARAM WParam) {
  // The message carries just 16 bits of the position, so a position of 70000 arrives as 4464.
  // While the thumb is tracked the full value is read from the scroll bar and kept for the message
  // that ends the tracking.
  if (LoWord(WParam) == SB_THUMBTRACK) {
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    // Filled in beforehand, so the short position is used if GetScrollInfo does not supply one.
    si.nTrackPos = HiWord(WParam);
    GetScrollInfo(Wnd, Bar, &si);
    FPos = si.nTrackPos;
    FBar = Bar;
    return FPos;
  }
  // The kept position counts once and for its own bar; after that the message's value is used
  // until the next tracking.
  int pos = FBar == Bar ? FPos : int(HiWord(WParam));
  FBar = -1;
  return pos;
}

void TWinControl::PaintHandler(TMessage& Message) {
  PAINTSTRUCT ps;
  // A context in WParam comes from a caller who wants the control drawn there, so BeginPaint and
  // EndPaint are both skipped.
  HDC dc = Message.WParam ? WParamToHdc(Message.WParam) : BeginPaint(FHandle, &ps);
  // Runs also when a paint handler throws. Without EndPaint the painting begun above would stay
  // open.
  TScopeExit endPaint([&] {
    if (!Message.WParam) EndPaint(FHandle, &ps);
  });
  if (FDoubleBuffered && !Message.WParam) {
    // The memory picture covers the client area up to where this paint can reach (the clip
    // box lies within the window's bounded surface), however large the control is.
    TRect cr = GetClientRect(), clip;
    GetClipBox(dc, &clip);
    cr.Right = std::min(cr.Right, clip.Right);
    cr.Bottom = std::min(cr.Bottom, clip.Bottom);
    int bw = cr.Width(), bh = cr.Height();
    BoundSurfaceSize(bw, bh);
    cr.Right = cr.Left + bw;
    cr.Bottom = cr.Top + bh;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, bw, bh);
    HGDIOBJ old = SelectObject(mem, bmp);
    // WParam and LParam both the memory context, as the class library sends it: handlers tell
    // the buffered erase from one on the window by comparing the two.
    Perform(WM_ERASEBKGND, HdcToWParam(mem), LPARAM(HdcToWParam(mem)));
    PaintWindow(mem);
    PaintControls(mem, nullptr);
    BitBlt(dc, 0, 0, cr.Width(), cr.Height(), mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before DeleteObject, as GDI does not delete one that
    // is still selected.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  } else {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
  }
}

void TWinControl::BrushColorChanged() { FBrush->SetColor(FColor); }

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  TControl* cap = GetCaptureControl();
  // While a control holds the capture, the message is passed on just when that control is a
  // windowless child of this one; whatever lies under the pointer is ignored.
  if (cap) {
    if (cap != this && cap->Parent() == this && !dynamic_cast<TWinControl*>(cap)) target = cap;
  } else {
    target = ControlAtPos(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), false);
  }
  if (!target) return false;
  // A copy is sent, so this control's message keeps its coordinates. With a child at (10, 20) the
  // point (15, 25) becomes (5, 5). Of the child's changes the result alone is taken back.
  TMessage m = Message;
  m.LParam = MakeLParam(GET_X_LPARAM(Message.LParam) - target->Left(),
                        GET_Y_LPARAM(Message.LParam) - target->Top());
  target->WindowProc()(m);
  Message.Result = m.Result;
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
  case WM_SETFOCUS:
    if (TCustomForm* f = GetParentForm(this, false); f && f != this) {
      // If the form refuses the focus change, the message ends here and the control does not react
      // to it.
      if (!f->SetFocusedControl(this)) return;
    }
    break;
  default:
    if (IsMouseMsg(Message.Msg) && IsControlMouseMsg(Message)) return;
    break;
  }
  TControl::WndProc(Message);
}

// Key down and up: a form that previews keys sees the key first; then the control's own event,
// which swallows the key by clearing it.
bool TWinControl::DoKeyDownOrUp(TMessage& Message, bool Down) {
  TCustomForm* form = GetParentForm(this, false);
  if (form && form != this && form->KeyPreview() &&
      (Down ? form->DoKeyDown(Message) : form->DoKeyUp(Message)))
    return true;
  Word key = Word(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    if (Down) KeyDown(key, KeyDataToShiftState(Message.LParam));
    else KeyUp(key, KeyDataToShiftState(Message.LParam));
    // A handler may replace the key through the reference, so the new value goes back into the
    // message for DefaultHandler.
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyDown(TMessage& Message) { return DoKeyDownOrUp(Message, true); }
bool TWinControl::DoKeyUp(TMessage& Message) { return DoKeyDownOrUp(Message, false); }

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this, false);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  char c = char(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyPress(c);
    // Converted through unsigned char, as a signed char above 127 would otherwise be extended into
    // a huge WParam.
    Message.WParam = WPARAM((unsigned char)c);
    if (c == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

void TWinControl::CNKeyDown(TMessage& Message) {
  // Each early return below means that the key has been used; just a key that passes all the steps
  // is reported as 0 and goes on as an ordinary key.
  Message.Result = 1;
  if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return;
  // The short cuts of the popup menus of this control and of its parents come next.
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu() && c->PopupMenu()->IsShortCut(Word(Message.WParam), shift)) return;
  LRESULT mask = 0;
  switch (int(Message.WParam)) {
  case VK_TAB: mask = DLGC_WANTTAB; break;
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN: mask = DLGC_WANTARROWS; break;
  case VK_RETURN:
  case VK_ESCAPE:
  case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
  default: break;
  }
  // The form gets the key as a dialog key when the control claims it in neither way. If
  // WM_GETDLGCODE answers DLGC_WANTTAB, Tab is not offered to the form and stays with the control.
  // Keys without a mask skip this step.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, 0) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    if (TCustomForm* f = GetParentForm(this, false))
      if (f->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  bool alt = Message.Msg == CN_SYSCHAR;
  // A character typed with Alt is offered to the form even if the control wants characters, so
  // that accelerators work from within an edit field.
  if (alt || (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* f = GetParentForm(this, false))
      if (f->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_PAINT: PaintHandler(Message); return;
  case WM_ERASEBKGND: {
    // Double-buffered controls erase in their memory picture (LParam the same context as
    // WParam), not on the window.
    if (FDoubleBuffered && Message.LParam != LPARAM(Message.WParam)) {
      Message.Result = 1;
      return;
    }
    TRect r = GetClientRect();
    FillRect(WParamToHdc(Message.WParam), &r, FBrush->Handle());
    Message.Result = 1;
    return;
  }
  case WM_WINDOWPOSCHANGED:
    // Must precede DefaultHandler, because DefWindowProc sends WM_SIZE and WM_MOVE from this
    // message and their handlers should find the fields up to date.
    UpdateSizeFromWindow();
    DefaultHandler(Message);
    return;
  case WM_SETCURSOR:
    // Other hit codes belong to the frame, whose sizing cursors DefaultHandler sets.
    if (LoWord(uintptr_t(Message.LParam)) == HTCLIENT && Screen) {
      TCursor cur = Screen->Cursor();
      // A cursor set on Screen overrides those of the controls. Otherwise the child under the
      // pointer decides, and without a child this control does; crDefault is left to
      // DefaultHandler.
      if (cur == crDefault) {
        TPoint p;
        GetCursorPos(&p);
        TControl* c = ControlAtPos(ScreenToClient(p), false);
        cur = c ? c->Cursor() : FCursor;
        if (cur == crDefault && !c) cur = FCursor;
      }
      if (cur != crDefault) {
        ::SetCursor(Screen->Cursors(cur));
        Message.Result = 1;
        return;
      }
    }
    DefaultHandler(Message);
    return;
  case WM_KILLFOCUS: DefaultHandler(Message); return;
  case WM_NCCALCSIZE: BevelBorderCalcSize(Message); return;
  case WM_NCPAINT:
    PaintBevelBorder();
    DefaultHandler(Message);
    return;
  case CM_BORDERCHANGED: BorderChanged(); return;
  case WM_COMMAND:
  case WM_NOTIFY:
  case WM_HSCROLL:
  case WM_VSCROLL:
    // Notifications go back to the child they concern.
    if (Message.LParam) {
      // For WM_NOTIFY LParam points to a structure and is no window handle, so it is not looked up
      // and the message goes to DefaultHandler.
      HWND from = Message.Msg == WM_NOTIFY ? nullptr : reinterpret_cast<HWND>(Message.LParam);
      if (TWinControl* child = FindControl(from); child && child != this) {
        // The child receives the notification under a number shifted by CN_BASE, which keeps it
        // apart from a message of the same kind sent to the child itself.
        Message.Result = child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
    }
    DefaultHandler(Message);
    return;
  case CN_KEYDOWN:
  case CN_SYSKEYDOWN: CNKeyDown(Message); return;
  case CN_CHAR:
  case CN_SYSCHAR: CNChar(Message); return;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    if (!DoKeyDown(Message)) DefaultHandler(Message);
    return;
  case WM_KEYUP:
  case WM_SYSKEYUP:
    if (!DoKeyUp(Message)) DefaultHandler(Message);
    return;
  case WM_CHAR:
    if (!DoKeyPress(Message)) DefaultHandler(Message);
    return;
  case WM_MOUSEWHEEL: {
    bool handled = DoMouseWheel(KeysToShiftState(LoWord(Message.WParam)),
                                GET_WHEEL_DELTA_WPARAM(Message.WParam),
                                Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    if (handled) Message.Result = 1;
    else DefaultHandler(Message);
    return;
  }
  case CM_DRAG: {
    auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
    if (!rec) return;
    switch (TDragMessage(Message.WParam)) {
    case dmFindTarget: {
      // A graphic child under the point (an enabled one) is the target, else this control.
      TControl* c = ControlAtPos(ScreenToClient(rec->Pos), false);
      // The drag code casts the result back to TControl*, so the pointer must be converted from
      // exactly that type, as the conditional expression yields it.
      Message.Result = reinterpret_cast<LRESULT>(c ? c : this);
      return;
    }
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove:
    case dmDragDrop:
      // The window receives the message on behalf of its graphic children too, so it is handed to
      // the target named in the record.
      if (rec->Target) rec->Target->DoDragMsg(Message);
      return;
    default: return;
    }
  }
  case CM_ENTER: DoEnter(); return;
  case CM_EXIT: DoExit(); return;
  case CM_DIALOGKEY:
  case CM_DIALOGCHAR:
  case CM_FOCUSCHANGED:
    Broadcast(Message);
    // Just the two dialog messages report a child's answer to the sender.
    if (Message.Msg == CM_FOCUSCHANGED) Message.Result = 0;
    return;
  case CM_COLORCHANGED: {
    // The brush is updated before the repaint is asked for, as WM_ERASEBKGND fills with it.
    BrushColorChanged();
    TMessage m;
    m.Msg = CM_PARENTCOLORCHANGED;
    for (TControl* c : std::vector<TControl*>(FControls)) c->WindowProc()(m);
    Invalidate();
    // The border and the bevel's unused pixels are in the control's colour too.
    if (FHandle && BevelBorderInsets() != TRect())
      RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  case CM_FONTCHANGED: {
    if (FHandle) Perform(WM_SETFONT, WPARAM(FFont->Handle().Id), 1);
    TMessage m;
    m.Msg = CM_PARENTFONTCHANGED;
    for (TControl* c : std::vector<TControl*>(FControls)) c->WindowProc()(m);
    Invalidate();
    return;
  }
  case CM_PARENTCOLORCHANGED:
    TControl::Dispatch(Message);
    // The inherited handler may have taken over the parent's colour, so the brush is matched to
    // FColor afterwards.
    BrushColorChanged();
    return;
  case CM_BIDIMODECHANGED:
    NotifyChildren(CM_PARENTBIDIMODECHANGED);
    Invalidate();
    return;
  case CM_PARENTCTL3DCHANGED: ParentCtl3DChanged(); return;
  case CM_CTL3DCHANGED:
    // The children take over the look first. If Ctl3DChanged then recreates this window, theirs
    // are made again with the new setting.
    NotifyChildren(CM_PARENTCTL3DCHANGED);
    Ctl3DChanged();
    return;
  case CM_VISIBLECHANGED:
    UpdateShowing();
    // A control that was hidden must not stay the form's focused one.
    if (!FVisible && FParent)
      if (TCustomForm* f = GetParentForm(this, false)) f->DefocusControl(this, false);
    return;
  case CM_ENABLEDCHANGED:
  case CM_TEXTCHANGED: Invalidate(); return;
  default: TControl::Dispatch(Message);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETTEXT:
  case WM_GETTEXTLENGTH: TControl::DefaultHandler(Message); return;
  case WM_SETTEXT:
    // The window keeps its own copy; the control's text follows.
    FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    if (FHandle)
      Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  default: break;
  }
  // The library's own messages from CM_BASE on mean nothing to the window layer and end here.
  if (Message.Msg >= CM_BASE) return;
  if (FHandle) Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->Parent() != this) return;
  auto it = std::find(FControls.begin(), FControls.end(), c);
  FControls.erase(it);
  // Limited after the removal, so the largest value puts the child last. This changes the order in
  // FControls and leaves the tab order alone.
  Order = std::clamp(Order, 0, int(FControls.size()));
  FControls.insert(FControls.begin() + Order, c);
}

void TWinControl::Loaded() {
  // Comes before the layout, because AlignControls merely notes the request as long as csLoading
  // is set.
  TControl::Loaded();
  if (FControlState.Contains(csAlignmentNeeded) || !FControls.empty()) Realign();
}

// ---------------------------------------------------------------------------------------------
TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const { return FCanvas.get(); }

detail::TCanvasBinding::TCanvasBinding(TCanvas* Canvas, HDC DC, TFont* Font, TColor Color)
    : TCanvasBinding(Canvas, DC, Font) {
  // The other constructor has finished by now, so if this line throws, the destructor still
  // detaches the context and unlocks the canvas.
  FCanvas->Brush()->SetColor(Color);
}

detail::TCanvasBinding::TCanvasBinding(TCanvas* Canvas, HDC DC, TFont* Font) : FCanvas(Canvas) {
  // Locked before the context is attached and unlocked after it is detached, so the canvas is held
  // for as long as it draws on the borrowed context.
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  FCanvas->Font()->Assign(Font);
}

detail::TCanvasBinding::~TCanvasBinding() {
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomControl::PaintWindow(HDC DC) {
  // Lives until the function ends, so the canvas lets go of the context even when Paint throws.
  detail::TCanvasBinding Bound(FCanvas.get(), DC, FFont.get(), FColor);
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const { return FCanvas.get(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  // PaintControls sends the context with its origin and clip already set to this control, so Paint
  // draws from (0, 0).
  if (Message.Msg == WM_PAINT && Message.WParam) {
    detail::TCanvasBinding Bound(FCanvas.get(), WParamToHdc(Message.WParam), FFont.get(), FColor);
    Paint();
    return;
  }
  TControl::Dispatch(Message);
}

// OnMouseWheel first; unless it handled the turn, one notch event for its direction.
bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (FOnMouseWheel) FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  // A turn of 0 counts as upward, as the test below is for negative values.
  if (!handled)
    handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  return handled;
}
