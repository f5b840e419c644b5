#pragma once
// The control classes: TControl (bounds, alignment, visibility, colour and font inheritance,
// mouse events), TWinControl (a window of the windowing layer: handle on demand, children,
// focus, tab order, keys, alignment of children), TCustomControl (a window that paints itself on
// a canvas) and TGraphicControl (no window: painted by its parent, which routes the mouse to it).
//
// Message flow: the window procedure of every control window calls the control's WindowProc
// (normally WndProc), which pre-processes mouse and key input and then calls Dispatch, the
// switch on the message numbers a class handles; unhandled messages end in DefaultHandler (the
// windowing layer's DefWindowProc for windowed controls). Perform sends a message straight to
// WindowProc. An exception escaping a handler run from the window procedure goes to the
// application's exception handler (Forms.h).
//
// Threads: the GUI thread only.

#include <memory>
#include <vector>

#include "platform/classes/Actions.h"
#include "platform/classes/Classes.h"
#include "platform/user/Messages.h"

class TFont;
class TBrush;
class TCanvas;
class TControlCanvas;
class TWinControl;
class TPopupMenu;
class TCustomForm;

// The window procedure of every control window.
LRESULT ControlWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// ---------------------------------------------------------------------------------------------
// Component messages (fixed numbers; 0xB3E8..0xB3EE stay free for private messages).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
constexpr UINT CM_DOCKCLIENT = CM_BASE + 56;
constexpr UINT CM_UNDOCKCLIENT = CM_BASE + 57;
constexpr UINT CM_FLOAT = CM_BASE + 58;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr UINT CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
constexpr UINT CM_ACTIONUPDATE = CM_BASE + 63;
constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 64;
constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 65;
constexpr UINT CM_DOCKNOTIFICATION = CM_BASE + 66;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
constexpr UINT CM_ISSHORTCUT = CM_BASE + 68;

// Notifications reflected from a parent to the child they concern: CN_BASE + the WM_ number.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + 0x002F;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

// ---------------------------------------------------------------------------------------------
// Types
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
DECLARE_ENUM_TYPEINFO(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = Set<TAlign>;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
DECLARE_ENUM_TYPEINFO(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = Set<TAnchorKind>;

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csParentBackground
};
using TControlStyle = Set<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = Set<TControlStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
DECLARE_ENUM_TYPEINFO(TMouseButton, mbLeft, mbRight, mbMiddle)

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
DECLARE_ENUM_TYPEINFO(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = Set<TShiftStateItem>;

using TCursor = Smallint;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22, crSize = -22;
// Cursor identifiers (cr* names, case ignored) for stored descriptions; CursorTypeInfo
// ("TCursor") is the type information of the published Cursor properties.
bool CursorToIdent(Integer Cursor, AnsiString& Ident);
bool IdentToCursor(const AnsiString& Ident, Integer& Cursor);
AnsiString CursorToString(TCursor Cursor);   // the name, or the number
TCursor StringToCursor(const AnsiString& S); // a name or a number; EConvertError otherwise
PTypeInfo CursorTypeInfo();

// Input-method settings of windowed controls: stored with the form, no input method behind.
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanzi,
  imHanzi
};
DECLARE_ENUM_TYPEINFO(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira,
                      imSKata, imKata, imChinese, imSHanzi, imHanzi)

using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TMouseEvent =
    TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TCanResizeEvent = TEvent<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TMouseWheelEvent = TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                     TPoint MousePos, bool& Handled)>;
// One notch of the wheel that OnMouseWheel left unhandled.
using TMouseWheelUpDownEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Reading order of a control's text. bdRightToLeft reverses reading, alignment and the side of
// the vertical scroll bar; bdRightToLeftNoAlign keeps the alignment; bdRightToLeftReadingOnly
// only reverses reading.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
DECLARE_ENUM_TYPEINFO(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign,
                      bdRightToLeftReadingOnly)

// The bevel of a window control's non-client area: the edges it runs along, the cut of each of
// its two rings (bvSpace takes the room of a ring without drawing it) and the look it is drawn
// in (bkNone: no bevel, no room taken).
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
DECLARE_ENUM_TYPEINFO(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
DECLARE_ENUM_TYPEINFO(TBevelEdge, beLeft, beTop, beRight, beBottom)
using TBevelEdges = Set<TBevelEdge>;
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
DECLARE_ENUM_TYPEINFO(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
// The type information of the published BevelWidth (1 and up) and BorderWidth (0 and up)
// properties: a stored value out of the range fails the read, naming the property.
PTypeInfo BevelWidthTypeInfo();
PTypeInfo BorderWidthTypeInfo();

// ---------------------------------------------------------------------------------------------
// Dragging. A drag starts with BeginDrag (or by itself on a left press with DragMode
// dmAutomatic), waits for the pointer to move past the threshold, then asks the control under
// the pointer through CM_DRAG whether it accepts, until a left-button release drops or Esc,
// CancelDrag or the loss of the mouse capture cancels.
enum TDragMode { dmManual, dmAutomatic };
DECLARE_ENUM_TYPEINFO(TDragMode, dmManual, dmAutomatic)
// dkDock is kept for stored descriptions; docking is not built, so such a control does not drag.
enum TDragKind { dkDrag, dkDock };
DECLARE_ENUM_TYPEINFO(TDragKind, dkDrag, dkDock)
// The ordinals equal those of dmDragEnter, dmDragLeave and dmDragMove.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
DECLARE_ENUM_TYPEINFO(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

class TDragObject;
class TDragImageList;

// CM_DRAG carries the TDragMessage in WParam and a TDragRec* in LParam. dmFindTarget answers
// the control (a TControl*) under Pos; dmDragEnter, dmDragLeave and dmDragMove answer 1 when
// Target accepts a drop.
struct TDragRec {
  TPoint Pos; // screen coordinates
  TDragObject* Source = nullptr;
  class TControl* Target = nullptr;
  bool Docking = false;
};

// Source and Target are the dragged control when the drag made its own drag object, else the
// drag object that OnStartDrag supplied.
using TStartDragEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent =
    TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Docking (DockTree.h): a control whose DragKind is dkDock can be docked into a windowed control
// whose DockSite is set; ManualDock does it from code. The site's dock manager lays its docked
// clients out and paints their grabbers.
class TDragDockObject;
class TDockTree;
using TStartDockEvent = TEvent<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TEndDockEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDockDropEvent = TEvent<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TDockOverEvent = TEvent<void(TObject* Sender, TDragDockObject* Source, int X, int Y,
                                   TDragState State, bool& Accept)>;
using TUnDockEvent =
    TEvent<void(TObject* Sender, class TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent = TEvent<void(TObject* Sender, class TControl* DockClient,
                                      TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;

// The docking events as the standard controls publish them: the client's pair, and the site's.
#define PUBLISH_DOCK_CLIENT_EVENTS                                                                 \
  PUBLISH_PROPERTY(OnStartDock)                                                                    \
  PUBLISH_PROPERTY(OnEndDock)
#define PUBLISH_DOCK_SITE_EVENTS                                                                   \
  PUBLISH_PROPERTY(OnDockDrop)                                                                     \
  PUBLISH_PROPERTY(OnDockOver)                                                                     \
  PUBLISH_PROPERTY(OnUnDock)                                                                       \
  PUBLISH_PROPERTY(OnGetSiteInfo)

// The shift state of a mouse message's key flags, and of the keyboard now.
TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);

// ---------------------------------------------------------------------------------------------
// Minimum and maximum size of a control; 0 = no limit.
class TSizeConstraints : public TPersistent {
  DECLARE_CLASS(TSizeConstraints, TPersistent)
public:
  explicit TSizeConstraints(class TControl* Control) : FControl(Control) {}
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

private:
  void Changed();
  class TControl* FControl;
  int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

class TControlActionLink;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// The drag properties and events, as the standard controls publish them (inside a class's
// BEGIN_PUBLISHED block).
#define PUBLISH_DRAG_PROPERTIES                                                                    \
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)                         \
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)                                                       \
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)                                                     \
  PUBLISH_PROPERTY(OnDragDrop)                                                                     \
  PUBLISH_PROPERTY(OnDragOver)                                                                     \
  PUBLISH_PROPERTY(OnEndDrag)                                                                      \
  PUBLISH_PROPERTY(OnStartDrag)

// ---------------------------------------------------------------------------------------------
class TControl : public TComponent {
  DECLARE_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Messages
  TWndMethod WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value) { FWindowProc = Value; }
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Parent and bounds (in the parent's client coordinates; a form's are screen coordinates).
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const { return GetClientRect().Width(); }
  virtual void SetClientWidth(int Value);
  int ClientHeight() const { return GetClientRect().Height(); }
  virtual void SetClientHeight(int Value);
  // The screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Asks the parent chain to bring this control into view (ShowControl), then shows it.
  void Show();
  void Hide() { SetVisible(false); }
  // Visible with every parent up to a shown top-level control.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // Caption and Text are one string.
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& Value) { SetText(Value); }
  AnsiString Text() const { return GetText(); }
  void SetText(const AnsiString& Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  // The menu a context request pops up: PopupMenu here; a control living inside another may
  // answer its host's.
  virtual TPopupMenu* GetPopupMenu() { return FPopupMenu; }
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  // Above (below) its siblings; a window without a parent above (below) the other top-level
  // windows, brought to the front activated.
  void BringToFront();
  void SendToBack();
  virtual void Click();
  virtual void DblClick();

  // Dragging. BeginDrag starts a drag of this control: at once when Immediate, else once the
  // pointer has moved Threshold pixels (-1: Mouse->DragThreshold) from where it is now; nothing
  // happens while another drag runs. EndDrag ends this control's drag, dropping when Drop and
  // the target accepts. Dragging: this control's drag runs or waits for the threshold.
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  // The drop of Source at (X, Y) of the client area: fires OnDragDrop.
  virtual void DragDrop(TObject* Source, int X, int Y);
  // The images shown under the pointer while this control is dragged (null: none).
  virtual TDragImageList* GetDragImages() { return nullptr; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }

  // Reading order. With ParentBiDiMode the control follows its parent's BiDiMode (when it gets a
  // parent and whenever the parent's changes); setting BiDiMode clears ParentBiDiMode. A change
  // sends CM_BIDIMODECHANGED, which a windowed control passes on to its children as
  // CM_PARENTBIDIMODECHANGED.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftScrollBar() const {
    return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign;
  }
  // The text-drawing flag of the reading order: DT_RTLREADING or 0.
  unsigned DrawTextBiDiModeFlagsReadingOnly() const;

  // Docking as a client: the site it is docked in (null: none), and docking it into NewDockSite
  // from code (null: undocked, left where it is). The old site may refuse through OnUnDock;
  // answers whether the control moved. OnEndDock fires with the new site.
  TWinControl* HostDockSite() const { return FHostDockSite; }
  bool ManualDock(TWinControl* NewDockSite);
  TStartDockEvent OnStartDock() const { return FOnStartDock; }
  void SetOnStartDock(TStartDockEvent Value) { FOnStartDock = Value; }
  TEndDockEvent OnEndDock() const { return FOnEndDock; }
  void SetOnEndDock(TEndDockEvent Value) { FOnEndDock = Value; }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Events
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TNotifyEvent OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = Value; }
  TMouseEvent OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = Value; }
  TMouseEvent OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = Value; }
  TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = Value; }
  TNotifyEvent OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = Value; }
  TNotifyEvent OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = Value; }
  TNotifyEvent OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = Value; }
  TCanResizeEvent OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(TCanResizeEvent Value) { FOnCanResize = Value; }
  TStartDragEvent OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent Value) { FOnStartDrag = Value; }
  TDragOverEvent OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent Value) { FOnDragOver = Value; }
  TDragDropEvent OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent Value) { FOnDragDrop = Value; }
  TEndDragEvent OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent Value) { FOnEndDrag = Value; }
  TContextPopupEvent OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { FOnContextPopup = Value; }

protected:
  virtual AnsiString GetText() const { return FText; }
  // Stores the text; windowed controls also give it to their window.
  virtual void SetTextBuf(const AnsiString& Value);
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  void ConstrainedResize(int& NewWidth, int& NewHeight);
  // Recomputes the size of an AutoSize control.
  virtual void AdjustSize();
  virtual void Resize();
  void RequestAlign();
  virtual void VisibleChanging() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter() {
    if (FOnMouseEnter) FOnMouseEnter(this);
  }
  // OnContextPopup; MousePos in client coordinates, (-1, -1) from the keyboard.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled) {
    if (FOnContextPopup) FOnContextPopup(this, MousePos, Handled);
  }
  virtual void MouseLeave() {
    if (FOnMouseLeave) FOnMouseLeave(this);
  }
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual void ChangeScale(int M, int D) {
    (void)M;
    (void)D;
  }
  virtual void FontChanged(TObject* Sender);
  // Dragging: the automatic start on a left press (dmAutomatic), OnStartDrag (which may supply
  // a drag object), the question whether Source may drop here (Accept starts as whether
  // OnDragOver is set), OnEndDrag, and the notice that the drag ended without a drop.
  virtual void BeginAutoDrag();
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  virtual void DragCanceled() {}
  // CM_DRAG for this control as the target.
  void DoDragMsg(TMessage& Message);
  // Shift state from mouse message keys.
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  virtual void UpdateBoundsRect(const TRect& R);
  bool IsParentColorStored() const { return !FParentColor; }
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsCaptionStored() const {
    return !GetText().empty() && FControlStyle.Contains(csSetCaption);
  }
  bool IsHintStored() const { return !FHint.empty(); }

  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  // CM_PARENTBIDIMODECHANGED: takes the parent's reading order while ParentBiDiMode.
  void ParentBiDiModeChanged();
  virtual void DoEndDock(TObject* Target, int X, int Y) {
    if (FOnEndDock) FOnEndDock(this, Target, X, Y);
  }
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TWinControl* FHostDockSite = nullptr;
  TControlActionLink* ActionLink() const { return FActionLink.get(); }

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = {akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  AnsiString FText;
  AnsiString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TComponentRef<TPopupMenu> FPopupMenu{this};
  TControlStyle FControlStyle;
  TControlState FControlState;
  bool FApplyingParentFont = false;

private:
  friend class TWinControl;
  friend class TControlActionLink;
  friend class TBaseDragControlObject;
  friend struct TDragEngine;
  void DoActionChange(TObject* Sender);
  TWndMethod FWindowProc;
  std::unique_ptr<TControlActionLink> FActionLink;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseEnter, FOnMouseLeave, FOnResize;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TCanResizeEvent FOnCanResize;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
  TStartDragEvent FOnStartDrag;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TEndDragEvent FOnEndDrag;
  TContextPopupEvent FOnContextPopup;
  void WMContextMenu(TMessage& Message);
  TStartDockEvent FOnStartDock;
  TEndDockEvent FOnEndDock;
};

using TControlClass = TClass;

// The link of a control to its action: caption, enabled, hint, visible follow the action, and a
// click runs it.
class TControlActionLink : public TActionLink {
  DECLARE_CLASS(TControlActionLink, TActionLink)
public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FClient(AClient) {}
  void SetCaption(const AnsiString& Value) override { FClient->SetCaption(Value); }
  void SetEnabled(bool Value) override { FClient->SetEnabled(Value); }
  void SetHint(const AnsiString& Value) override { FClient->SetHint(Value); }
  void SetVisible(bool Value) override { FClient->SetVisible(Value); }

private:
  TControl* FClient;
};

// ---------------------------------------------------------------------------------------------
struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  UINT WindowClassStyle = 0;
};

// Where the thumb of a window's scroll bar is for the thumb codes of a scroll message
// (SB_THUMBTRACK, SB_THUMBPOSITION), in all 32 bits: the message holds only the low 16, so a
// list past 65,535 rows needs the bar's own track position (GetScrollInfo, SIF_TRACKPOS), read
// while the thumb is dragged. The bar has stopped tracking by the time SB_THUMBPOSITION ends the
// drag, so that code answers the position last tracked; one that no drag preceded (sent by a
// program) answers the message's own position. Every control that scrolls with its thumb asks
// one of these.
class TScrollThumb {
public:
  int Position(HWND Wnd, int Bar, WPARAM WParam);

private:
  int FPos = 0;
  int FBar = -1; // the bar (SB_HORZ, SB_VERT) whose drag FPos belongs to; -1: no drag
};

class TWinControl : public TControl {
  DECLARE_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, created on demand (the parent's first).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { (void)Handle(); }
  // Destroys and creates the window again; text, bounds, state and children are kept.
  void RecreateWnd();
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value) { FParentWindow = Value; }

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(size_t(Index)); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The request to bring a child into view (a page control makes the page active); passed on
  // to the parent.
  virtual void ShowControl(TControl* AControl);
  // The child (AllowDisabled: disabled ones too) under a point of the client area; graphic
  // children only unless AllLevels... as the class library: windowed children included.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;

  int TabOrder() const;
  // While the control is read from a description the value is kept, and applied once its
  // parent has read all its children (an earlier sibling may take a later place).
  void SetTabOrder(int Value);
  // Stored when the parent's windowed children of this control's owner stand in another tab
  // order than the one they are written (and so read) in; then every one of them is stored.
  bool IsTabOrderStored() const;
  void ReadState(TReader* Reader) override;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Whether the control shows its parent's background behind what it paints (the control
  // style csParentBackground); a change repaints it. Published by the controls that honour it.
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  // Windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  void ReAlign() { Realign(); }
  bool AlignDisabled() const { return FAlignLevel > 0; }
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }

  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  AnsiString ImeName() const { return FImeName; }
  void SetImeName(const AnsiString& Value) { FImeName = Value; }
  // A dock site with UseDockManager gets a dock manager (CreateDockManager) that lays out and
  // paints its docked clients; the manager goes when either setting is switched off.
  bool DockSite() const { return FDockSite; }
  void SetDockSite(bool Value) {
    FDockSite = Value;
    UpdateDockManager();
  }
  bool UseDockManager() const { return FUseDockManager; }
  void SetUseDockManager(bool Value) {
    FUseDockManager = Value;
    UpdateDockManager();
  }
  TDockTree* DockManager() const { return FDockManager; }
  // The controls docked here, in the order they came.
  int DockClientCount() const { return int(FDockClients.size()); }
  TControl* DockClients(int Index) const { return FDockClients.at(size_t(Index)); }
  TDockOverEvent OnDockOver() const { return FOnDockOver; }
  void SetOnDockOver(TDockOverEvent Value) { FOnDockOver = Value; }
  TDockDropEvent OnDockDrop() const { return FOnDockDrop; }
  void SetOnDockDrop(TDockDropEvent Value) { FOnDockDrop = Value; }
  TUnDockEvent OnUnDock() const { return FOnUnDock; }
  void SetOnUnDock(TUnDockEvent Value) { FOnUnDock = Value; }
  TGetSiteInfoEvent OnGetSiteInfo() const { return FOnGetSiteInfo; }
  void SetOnGetSiteInfo(TGetSiteInfoEvent Value) { FOnGetSiteInfo = Value; }
  // The 3-D look of the control's border. Inherited from the parent like BiDiMode (through
  // CM_PARENTCTL3DCHANGED); a change sends CM_CTL3DCHANGED and repaints the frame.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  TBrush* Brush() const { return FBrush.get(); }
  void ScrollBy(int DeltaX, int DeltaY);
  // Paints the graphic children on DC (client coordinates of this control), from First on.
  void PaintControls(HDC DC, TControl* First);
  // Sends the message to every child.
  void Broadcast(TMessage& Message);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  bool Showing() const override;
  void SetEnabled(bool Value) override;
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void Loaded() override;

  TNotifyEvent OnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { FOnEnter = Value; }
  TNotifyEvent OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = Value; }
  TKeyEvent OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = Value; }
  TKeyEvent OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = Value; }
  TKeyPressEvent OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = Value; }
  TMouseWheelEvent OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(TMouseWheelEvent Value) { FOnMouseWheel = Value; }
  TMouseWheelUpDownEvent OnMouseWheelDown() const { return FOnMouseWheelDown; }
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) { FOnMouseWheelDown = Value; }
  TMouseWheelUpDownEvent OnMouseWheelUp() const { return FOnMouseWheelUp; }
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) { FOnMouseWheelUp = Value; }

protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  void CreateHandle();
  void DestroyHandle();
  // The window's visibility follows Showing.
  virtual void UpdateShowing();
  void SetTextBuf(const AnsiString& Value) override;
  void UpdateBoundsRect(const TRect& R) override;
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  // Keys: true when the key was consumed (Key set to 0).
  virtual bool DoKeyDown(TMessage& Message);
  virtual bool DoKeyUp(TMessage& Message);
  bool DoKeyDownOrUp(TMessage& Message, bool Down);
  virtual bool DoKeyPress(TMessage& Message);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter() {
    if (FOnEnter) FOnEnter(this);
  }
  virtual void DoExit() {
    if (FOnExit) FOnExit(this);
  }
  // The wheel turned over the control: fires OnMouseWheel and answers whether it handled the
  // turn; an unhandled turn goes on to the default handling.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  // Hands mouse messages to a graphic child under the pointer (or holding the capture).
  bool IsControlMouseMsg(TMessage& Message);
  void UpdateSizeFromWindow();
  void FixupTabList();
  // The dock manager a dock site makes for itself (the standard dock tree); the site owns it.
  virtual TDockTree* CreateDockManager();
  void UpdateDockManager();
  // A client docks here or leaves: OnDockDrop; OnUnDock (Allow starts true).
  virtual void DockDrop(TDragDockObject* Source, int X, int Y);
  virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
  bool IsCtl3DStored() const { return !FParentCtl3D; }
  // The bevel and the border of the non-client area, inside the window's own frame: with a
  // BevelKind other than bkNone, each edge in BevelEdges takes BevelWidth pixels for each of
  // BevelInner and BevelOuter that is not bvNone; BorderWidth takes that many pixels on every
  // side and is filled with the control's colour. The client area (ClientRect, where children
  // go) is what is left. A change recalculates the frame and repaints. Protected here; the
  // controls that publish them make them public.
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value); // below 1 becomes 1
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value); // below 0 becomes 0
  // The pixels the bevel and the border take from each side (Left, Top, Right, Bottom).
  TRect BevelBorderInsets() const;
  // The wheel turned down (towards the user) or up and OnMouseWheel did not handle it: fire
  // OnMouseWheelDown or OnMouseWheelUp; answer whether the turn was handled.
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  void ParentCtl3DChanged();
  // CM_CTL3DCHANGED: a window of the new border style when the style depends on the look.
  void Ctl3DChanged();
  // Sends a message (no parameters) to every child.
  void NotifyChildren(UINT Msg);
  // Forgets a docked client that leaves (undocked, or no longer a child).
  void DockClientLeft(TControl* Client);
  HWND FHandle = nullptr;
  std::unique_ptr<TBrush> FBrush;
  bool FDoubleBuffered = false;

private:
  friend LRESULT ControlWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class TControl;
  void ApplyAnchors(const TRect& NewClient);
  // R less the bevel's and the border's room, never past empty.
  TRect DeflateByBevelBorder(const TRect& R) const;
  // WM_NCCALCSIZE after the window's own frame: the bevel and border taken from the client.
  void BevelBorderCalcSize(TMessage& Message);
  // WM_NCPAINT before the window's own frame: the bevel drawn and the border filled.
  void PaintBevelBorder();
  // CM_BORDERCHANGED: the frame recalculated, the children realigned when the client changed.
  void BorderChanged();
  void BrushColorChanged();
  void CNKeyDown(TMessage& Message);
  void CNChar(TMessage& Message);
  std::vector<TControl*> FControls;   // z-order, bottom first
  std::vector<TWinControl*> FTabList; // tab order
  HWND FParentWindow = nullptr;
  bool FTabStop = false;
  int FReadTabOrder = -1; // the tab order read, until the parent has read its children
  int FAlignLevel = 0;
  TImeMode FImeMode = imDontCare;
  AnsiString FImeName;
  bool FDockSite = false;
  bool FUseDockManager = false;
  bool FAlignSizeKnown = false;
  int FAlignClientW = 0, FAlignClientH = 0;
  TNotifyEvent FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TMouseWheelEvent FOnMouseWheel;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TDockTree* FDockManager = nullptr; // owned
  std::vector<TControl*> FDockClients;
  TDockOverEvent FOnDockOver;
  TDockDropEvent FOnDockDrop;
  TUnDockEvent FOnUnDock;
  TGetSiteInfoEvent FOnGetSiteInfo;
  TMouseWheelUpDownEvent FOnMouseWheelDown, FOnMouseWheelUp;
  TBevelEdges FBevelEdges = {beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
};

// A windowed control that paints itself: WM_PAINT -> Paint on Canvas, then its graphic children.
class TCustomControl : public TWinControl {
  DECLARE_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const;

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window: its parent paints it (Paint on Canvas) and routes the mouse to it.
class TGraphicControl : public TControl {
  DECLARE_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const;
  void Dispatch(TMessage& Message) override;

protected:
  virtual void Paint() {}
  std::unique_ptr<TControlCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Drag objects: what a drag carries. The drag keeps the state below up to date; Finished is
// called once when the drag ends.
class TDragObject : public TObject {
  DECLARE_CLASS(TDragObject, TObject)
public:
  TDragObject() = default;
  ~TDragObject() override;
  virtual void Assign(TDragObject* Source);
  // The drag ended: Target is the control under the pointer (null over no control), (X, Y) the
  // point in its client area (screen coordinates without a target; 0, 0 when not accepted),
  // Accepted whether the target took the drop.
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);
  // The cursor while over a target that does (Accepted) or does not accept: crDrag or crNoDrop.
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual void HideDragImage() {}
  virtual void ShowDragImage() {}
  // Show the drag image over every control, not only those with csDisplayDragImage.
  bool AlwaysShowDragImages() const { return FAlwaysShowDragImages; }
  void SetAlwaysShowDragImages(bool Value) { FAlwaysShowDragImages = Value; }
  // True while the drag is ending (Finished runs after it is cleared again).
  bool Cancelling() const { return FCancelling; }
  // The window of the target under the pointer, the pointer (screen), the target (null: none)
  // and the pointer in the target's client area.
  HWND DragHandle() const { return FDragHandle; }
  TPoint DragPos() const { return FDragPos; }
  TControl* DragTarget() const { return FDragTarget; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  // Whether the drag ended with a left-button release (rather than a cancel).
  bool Dropped() const { return FDropped; }

private:
  friend struct TDragEngine;
  bool FAlwaysShowDragImages = false;
  bool FCancelling = false;
  bool FDropped = false;
  HWND FDragHandle = nullptr;
  TPoint FDragPos;
  TControl* FDragTarget = nullptr;
  TPoint FDragTargetPos;
};

// A drag object for dragging a control: its end reaches the control's OnEndDrag (with a null
// target when the drop was not accepted, after DragCanceled).
class TBaseDragControlObject : public TDragObject {
  DECLARE_CLASS(TBaseDragControlObject, TDragObject)
public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  void Assign(TDragObject* Source) override;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

protected:
  virtual void EndDrag(TObject* Target, int X, int Y);

private:
  TControl* FControl;
};

// The drag object a drag makes for itself: the control's DragCursor when accepted, crNoDrop
// otherwise, and the control's drag images.
class TDragControlObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragControlObject, TBaseDragControlObject)
public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList* GetDragImages() override;
  void HideDragImage() override;
  void ShowDragImage() override;
};

// Ends the running drag, if any, without a drop.
void CancelDrag();
// Whether Sender is a drag object (a Source of OnDragOver may be a control or a drag object).
bool IsDragObject(TObject* Sender);

// ---------------------------------------------------------------------------------------------
// Lookups
// The control that owns a window; null for windows of no control.
TWinControl* FindControl(HWND Wnd);
// The control under a screen point, graphic children included.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
// The control that holds the mouse capture (a graphic control through its parent's window).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control the pointer is over, as the CM_MOUSEENTER/CM_MOUSELEAVE pairs left it.
TControl* MouseControl();
// Moves the pointer's control to Control: CM_MOUSELEAVE to the old one, CM_MOUSEENTER to the new.
void SetMouseControl(TControl* Control);

// Packing an HDC into a message parameter (WM_PAINT, WM_ERASEBKGND).
inline WPARAM HdcToWParam(HDC DC) { return WPARAM(DC.Id); }
inline HDC WParamToHdc(WPARAM W) { return HDC(uint32_t(W)); }

// Whether the character is the accelerator (&x) of Caption.
bool IsAccel(Word VK, const AnsiString& Caption);
