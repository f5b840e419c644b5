// Dragging of controls: BeginDrag and the automatic start, the drag that runs on the source's
// mouse capture, the drag objects and the drag events of source and target.
//
// Flow: BeginDrag -> TDragEngine::Init (the source takes the capture; the drag waits) -> the
// source's mouse messages reach DragFilterMessage first -> Start once the pointer is past the
// threshold (OnStartDrag, the drag object, its images) -> DragTo on every move (dmFindTarget to
// the window under the pointer; dmDragLeave to the old and dmDragEnter to the new target when the
// target changes; dmDragMove, whose answer picks the cursor) -> Done on the left-button release
// (dmDragLeave, then dmDragDrop when accepted or dmDragCancel, then Finished -> OnEndDrag) or
// Done without a drop on Esc, CancelDrag, EndDrag(false) or the loss of the capture.

#include <cstdlib>

#include "platform/forms/Controls.h"
#include "platform/forms/Controls_internal.h"
#include "platform/forms/DragImageList.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TDragObject, TObject)
IMPLEMENT_CLASS(TBaseDragControlObject, TDragObject)
IMPLEMENT_CLASS(TDragControlObject, TBaseDragControlObject)

// The one drag of the application (GUI thread only).
struct TDragEngine {
  static inline TControl* Control = nullptr;   // the source, from BeginDrag to the end
  static inline TDragObject* Object = nullptr; // null while the drag waits for the threshold
  static inline TDragObject* Auto = nullptr;   // the object the drag made (and frees); the
                                               // events then see the control as Source
  static inline TDragObject* Ending = nullptr; // the object whose end is being reported
  static inline bool Active = false;           // past the threshold
  static inline TPoint StartPos;               // screen
  static inline int Threshold = 0;
  static inline TDragImageList* Images = nullptr;
  static inline HCURSOR SaveCursor{};
  static inline HWND CaptureWnd = nullptr; // the window holding the capture for the drag
  // Changes whenever a drag begins or ends: a step that called out into a handler checks it to
  // see whether the handler ended the drag.
  static inline unsigned Generation = 0;

  static void Reset() {
    Control = nullptr;
    Object = nullptr;
    Active = false;
    Images = nullptr;
    CaptureWnd = nullptr;
    ++Generation;
  }

  static void ReleaseDragCapture(TControl* C) {
    C->FControlState.Exclude(csClicked);
    C->FControlState.Exclude(csLButtonDown);
    if (C->MouseCapture()) C->SetMouseCapture(false);
  }

  static void Init(TControl* C, bool Immediate, int AThreshold) {
    Reset();
    Control = C;
    Threshold = AThreshold;
    GetCursorPos(&StartPos);
    SaveCursor = ::GetCursor();
    unsigned gen = Generation;
    C->SetMouseCapture(true);
    if (gen != Generation) return;
    if (!C->MouseCapture()) {
      // No window to capture the mouse with (a control without a parent): no drag.
      Reset();
      return;
    }
    CaptureWnd = ::GetCapture();
    if (Immediate) Start(StartPos);
  }

  // The waiting drag ends: nothing was shown, no event fired. A release that ends it goes on
  // to the control as a plain click (Release false); any other end also drops the capture.
  static void Abandon(bool Release) {
    TControl* c = Control;
    Reset();
    if (Release && c) ReleaseDragCapture(c);
  }

  static void Start(TPoint Pos) {
    TControl* c = Control;
    unsigned gen = Generation;
    c->FControlState.Exclude(csClicked); // a drag is no click
    TDragObject* obj = nullptr;
    {
      // A failing OnStartDrag ends the drag it was asked about (unless it ended it itself).
      TScopeExit abandon([gen] {
        if (gen == Generation) Abandon(true);
      });
      c->DoStartDrag(obj);
      abandon.Dismiss();
    }
    if (gen != Generation) return; // OnStartDrag ended the drag
    if (!obj) {
      obj = new TDragControlObject(c);
      Auto = obj;
    }
    Object = obj;
    Active = true;
    obj->FDragTarget = nullptr;
    obj->FDragHandle = nullptr;
    obj->FDragPos = Pos;
    obj->FCancelling = false;
    obj->FDropped = false;
    Images = obj->GetDragImages();
    if (Images && !Images->BeginDrag(nullptr, Pos.X, Pos.Y)) Images = nullptr;
    DragTo(Pos);
  }

  // CM_DRAG to the object's target; 0 without one.
  static LRESULT Send(TDragObject* Obj, TDragMessage Msg) {
    if (!Obj->FDragTarget || !Obj->FDragHandle) return 0;
    TDragRec rec;
    rec.Pos = Obj->FDragPos;
    rec.Source = Obj;
    rec.Target = Obj->FDragTarget;
    return SendMessage(Obj->FDragHandle, CM_DRAG, WPARAM(Msg), reinterpret_cast<LPARAM>(&rec));
  }

  static bool EnabledChain(HWND Wnd) {
    for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
      if (!IsWindowEnabled(w)) return false;
    return true;
  }

  // The control under Pos that may be dropped on, and its window; null over no control and over
  // a disabled one.
  static TControl* FindTarget(TPoint Pos, HWND* Handle) {
    *Handle = detail::DragFindWindow(Pos);
    if (!*Handle || !EnabledChain(*Handle)) {
      *Handle = nullptr;
      return nullptr;
    }
    TDragRec rec;
    rec.Pos = Pos;
    rec.Source = Object;
    return reinterpret_cast<TControl*>(
        SendMessage(*Handle, CM_DRAG, WPARAM(dmFindTarget), reinterpret_cast<LPARAM>(&rec)));
  }

  static void DragTo(TPoint Pos) {
    unsigned gen = Generation;
    TDragObject* obj = Object;
    HWND handle = nullptr;
    TControl* target = FindTarget(Pos, &handle);
    if (gen != Generation) return;
    if (target != obj->FDragTarget) {
      Send(obj, dmDragLeave);
      if (gen != Generation) return;
      obj->FDragTarget = target;
      obj->FDragHandle = handle;
      obj->FDragPos = Pos;
      if (target) obj->FDragTargetPos = target->ScreenToClient(Pos);
      Send(obj, dmDragEnter);
      if (gen != Generation) return;
    }
    obj->FDragPos = Pos;
    if (obj->FDragTarget) obj->FDragTargetPos = obj->FDragTarget->ScreenToClient(Pos);
    bool accepted = Send(obj, dmDragMove) != 0;
    if (gen != Generation) return;
    TCursor cursor = obj->GetDragCursor(accepted, Pos.X, Pos.Y);
    if (Images) {
      // Over a control the image shows only where the control asks for it.
      TControl* t = obj->FDragTarget;
      Images->DragMove(Pos.X, Pos.Y);
      if (!t || obj->FAlwaysShowDragImages || t->ControlStyle().Contains(csDisplayDragImage))
        Images->ShowDragImage();
      else Images->HideDragImage();
    }
    ::SetCursor(Screen->Cursors(cursor));
  }

  static void Done(bool Drop) {
    if (!Control) return;
    if (!Active) {
      Abandon(true);
      return;
    }
    TControl* c = Control;
    TDragObject* obj = Object;
    TDragImageList* images = Images;
    Reset();
    // The object the drag made goes when its end has been reported, even when a handler raises.
    struct TFreeAuto {
      TDragObject* Obj;
      TDragObject* Previous;
      ~TFreeAuto() {
        if (Ending == Obj) Ending = Previous;
        if (Obj && Auto == Obj) {
          Auto = nullptr;
          delete Obj;
        }
      }
    } guard{obj, Ending};
    Ending = obj;
    obj->FCancelling = true;
    obj->FDropped = Drop;
    ReleaseDragCapture(c);
    TPoint targetPos = obj->FDragTarget ? obj->FDragTargetPos : obj->FDragPos;
    // The target always hears that the pointer leaves; its answer decides the drop.
    bool accepted = Send(obj, dmDragLeave) != 0 && Drop;
    if (images) images->EndDrag();
    ::SetCursor(SaveCursor);
    if (Ending != obj) return; // the object was destroyed by a handler
    if (obj->FDragTarget) {
      if (accepted) {
        Send(obj, dmDragDrop);
      } else {
        targetPos = TPoint();
        Send(obj, dmDragCancel);
      }
      if (Ending != obj) return;
    }
    obj->FCancelling = false;
    obj->Finished(obj->FDragTarget, targetPos.X, targetPos.Y, accepted);
  }

  static bool IsKeyMessage(UINT Msg) {
    return (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST) ||
           (Msg >= CN_BASE + WM_KEYFIRST && Msg <= CN_BASE + WM_KEYLAST);
  }

  static bool Filter(TControl* C, TMessage& M) {
    UINT msg = M.Msg;
    if (IsKeyMessage(msg)) {
      bool down =
          msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == CN_KEYDOWN || msg == CN_SYSKEYDOWN;
      if (M.WParam == VK_ESCAPE && down) {
        Done(false);
        M.Result = 1;
        return true;
      }
      // Ctrl often means "copy" to a target: ask it again without waiting for a move.
      if (M.WParam == VK_CONTROL && Active && (msg == WM_KEYDOWN || msg == WM_KEYUP))
        DragTo(Object->FDragPos);
      return false;
    }
    if (msg == WM_CAPTURECHANGED) {
      auto* w = dynamic_cast<TWinControl*>(C);
      if (w && CaptureWnd && w->HandleAllocated() && w->Handle() == CaptureWnd &&
          reinterpret_cast<HWND>(M.LParam) != CaptureWnd)
        Done(false);
      return false;
    }
    if (C != Control || msg < WM_MOUSEFIRST || msg > WM_MOUSELAST || msg == WM_MOUSEWHEEL)
      return false;
    TPoint pos = C->ClientToScreen(Point(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)));
    if (!Active) {
      if (msg == WM_MOUSEMOVE && (std::abs(pos.X - StartPos.X) >= Threshold ||
                                  std::abs(pos.Y - StartPos.Y) >= Threshold)) {
        Start(pos);
        return true;
      }
      if (msg == WM_LBUTTONUP) Abandon(false);
      return false;
    }
    // A button message away from the last move moves there first, so a drop lands where the
    // button went up. Other buttons do nothing while dragging.
    if (msg == WM_MOUSEMOVE || pos != Object->FDragPos) {
      unsigned gen = Generation;
      DragTo(pos);
      if (gen != Generation) return true;
    }
    if (msg == WM_LBUTTONUP) Done(true);
    return true;
  }

  static void ControlDestroyed(TControl* C) {
    for (TDragObject* obj : {Object, Ending}) {
      if (!obj) continue;
      if (obj->FDragTarget == C) {
        obj->FDragTarget = nullptr;
        obj->FDragHandle = nullptr;
      }
      if (auto* b = dynamic_cast<TBaseDragControlObject*>(obj); b && b->Control() == C)
        b->SetControl(nullptr);
    }
    if (Control != C) return;
    // The source goes: its drag ends without events, whose handlers may be going too. The
    // capture goes with the control's window (or, for a graphic control, in its destructor).
    TDragObject* obj = Object;
    TDragImageList* images = Images;
    bool active = Active;
    Reset();
    if (images) images->EndDrag();
    if (active) ::SetCursor(SaveCursor);
    if (obj && obj == Auto) {
      Auto = nullptr;
      delete obj;
    }
  }

  static void ObjectDestroyed(TDragObject* Obj) {
    if (Auto == Obj) Auto = nullptr;
    if (Ending == Obj) Ending = nullptr;
    if (Object == Obj) {
      // Its owner freed the object of the running drag: the drag stops here.
      TDragImageList* images = Images;
      TControl* c = Control;
      Reset();
      if (images) images->EndDrag();
      ::SetCursor(SaveCursor);
      ReleaseDragCapture(c);
    }
  }
};

bool detail::DragFilterMessage(TControl* Control, TMessage& Message) {
  return TDragEngine::Control && TDragEngine::Filter(Control, Message);
}

void detail::DragControlDestroyed(TControl* Control) { TDragEngine::ControlDestroyed(Control); }

void detail::DragImagesDestroyed(TDragImageList* Images) {
  if (TDragEngine::Images == Images) TDragEngine::Images = nullptr;
}

void CancelDrag() {
  if (TDragEngine::Control) TDragEngine::Done(false);
}

bool IsDragObject(TObject* Sender) { return dynamic_cast<TDragObject*>(Sender) != nullptr; }

// ---------------------------------------------------------------------------------------------
// TControl
void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (dynamic_cast<TCustomForm*>(this) && FDragKind != dkDock)
    throw EInvalidOperation("Cannot drag a form");
  if (ComponentState().Contains(csDesigning) || FDragKind != dkDrag || TDragEngine::Control) return;
  if (Threshold < 0) Threshold = Mouse->DragThreshold();
  TDragEngine::Init(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragEngine::Done(Drop);
}

bool TControl::Dragging() const { return TDragEngine::Control == this; }

void TControl::BeginAutoDrag() { BeginDrag(false, Mouse->DragThreshold()); }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (FOnStartDrag) FOnStartDrag(this, DragObject);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = bool(FOnDragOver);
  if (Accept) FOnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (FOnDragDrop) FOnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (FOnEndDrag) FOnEndDrag(this, Target, X, Y);
}

void TControl::DoDragMsg(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  TObject* source = rec->Source;
  if (rec->Source && rec->Source == TDragEngine::Auto)
    source = static_cast<TBaseDragControlObject*>(rec->Source)->Control();
  TPoint p = ScreenToClient(rec->Pos);
  switch (TDragMessage(Message.WParam)) {
  case dmDragEnter:
  case dmDragLeave:
  case dmDragMove: {
    bool accept = true;
    DragOver(source, p.X, p.Y, TDragState(Message.WParam), accept);
    Message.Result = accept ? 1 : 0;
    return;
  }
  case dmDragDrop: DragDrop(source, p.X, p.Y); return;
  default: return;
  }
}

// ---------------------------------------------------------------------------------------------
// Drag objects
TDragObject::~TDragObject() { TDragEngine::ObjectDestroyed(this); }

void TDragObject::Assign(TDragObject* Source) {
  if (!Source) return;
  FAlwaysShowDragImages = Source->FAlwaysShowDragImages;
  FDragHandle = Source->FDragHandle;
  FDragPos = Source->FDragPos;
  FDragTarget = Source->FDragTarget;
  FDragTargetPos = Source->FDragTargetPos;
  FDropped = Source->FDropped;
}

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TBaseDragControlObject::Assign(TDragObject* Source) {
  TDragObject::Assign(Source);
  if (auto* s = dynamic_cast<TBaseDragControlObject*>(Source)) FControl = s->FControl;
}

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted) {
    if (FControl) FControl->DragCanceled();
    Target = nullptr;
  }
  EndDrag(Target, X, Y);
}

void TBaseDragControlObject::EndDrag(TObject* Target, int X, int Y) {
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  if (!Accepted) return crNoDrop;
  return Control() ? Control()->DragCursor() : crDrag;
}

TDragImageList* TDragControlObject::GetDragImages() {
  return Control() ? Control()->GetDragImages() : nullptr;
}

void TDragControlObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragControlObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}
