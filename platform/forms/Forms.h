#pragma once
// Forms, the application object, the screen and the mouse.
//
// Form life: construct -> read the stored description (fields and events bound by name) ->
// Loaded of every component read -> OnCreate. Show -> OnShow -> visible -> OnActivate.
// ShowModal disables the other forms and runs a nested loop until ModalResult is set (Close
// sets mrCancel) or the application terminates. Closing the main form ends the application.
//
// The application: CreateForm keeps creation order, the first form created is MainForm; Run
// loops until Terminate; ProcessMessages is re-entrant; an exception escaping a handler goes to
// HandleException (EAbort silent; otherwise OnException, or the exception sink, or a message
// box titled Title).

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"

class TStrings;
class Exception;
class TCanvas;
class TMainMenu;
class THintWindow;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
DECLARE_ENUM_TYPEINFO(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
                      bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
DECLARE_ENUM_TYPEINFO(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
DECLARE_ENUM_TYPEINFO(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
                      poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter)

// The monitor a screen-centred form appears on: the whole desktop, the primary monitor, or the
// monitor of the main form or of the active form.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
DECLARE_ENUM_TYPEINFO(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
DECLARE_ENUM_TYPEINFO(TWindowState, wsNormal, wsMinimized, wsMaximized)

enum TCloseAction { caNone, caHide, caFree, caMinimize };
DECLARE_ENUM_TYPEINFO(TCloseAction, caNone, caHide, caFree, caMinimize)

// The direction of a scroll bar, and the type of its line and page steps (1 to 32767).
enum TScrollBarKind { sbHorizontal, sbVertical };
DECLARE_ENUM_TYPEINFO(TScrollBarKind, sbHorizontal, sbVertical)
using TScrollBarInc = Smallint;

enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;

// ---------------------------------------------------------------------------------------------
class TCustomForm : public TWinControl {
  DECLARE_CLASS(TCustomForm, TWinControl)
public:
  // A form of a class with a stored description (compiled in under the class name) reads it in
  // AfterConstruction, which TApplication::CreateForm and NewForm call once the whole object
  // exists; a C++ constructor cannot do it, since the class of the object being built is not
  // known there. TForm itself has no description.
  explicit TCustomForm(TComponent* AOwner);
  // CreateNew: a form that reads no description.
  TCustomForm(TComponent* AOwner, int Dummy);
  // Reads the description (EResNotFound when a form class other than TForm has none), runs
  // Loaded of everything read and then OnCreate. Once only.
  virtual void AfterConstruction();
  ~TCustomForm() override;
  // Hides the form and fires OnDestroy before any destructor runs.
  void BeforeDestruction() override;

  void Show();
  void Hide() { SetVisible(false); }
  int ShowModal();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages now queued for it are handled.
  void Release();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Stored for descriptions and for skins that switch them off: this layer's forms neither
  // scroll their content nor rescale it to the screen's pixel density, so neither flag changes
  // anything else.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value) { FAlphaBlend = Value; }
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value) { FAlphaBlendValue = Value; }
  TObject* Designer() const { return nullptr; }
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }
  TCanvas* Canvas() const;

  void SetClientWidth(int Value) override;
  void SetClientHeight(int Value) override;
  TRect GetClientRect() const override;
  bool Showing() const override;

  // Focus bookkeeping: the control that has (or will get) the focus inside this form.
  // SetFocusedControl sends CM_EXIT to the old control before CM_ENTER to the new one.
  bool SetFocusedControl(TWinControl* Control);
  void FocusControl(TWinControl* Control);
  // Control is going away or cannot keep the focus: forget it (Removing: it leaves the form).
  void DefocusControl(TWinControl* Control, bool Removing);
  bool DoKeyDown(TMessage& Message) override;
  bool DoKeyUp(TMessage& Message) override;
  bool DoKeyPress(TMessage& Message) override;

  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  // The controls, then (for the form as root) the components it owns that have no parent:
  // menus, timers, dialogs. Without them a written description would lose those objects.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  bool HasParent() const override { return false; }

  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
  TNotifyEvent OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
  TNotifyEvent OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }
  TNotifyEvent OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent Value) { FOnHide = Value; }
  TNotifyEvent OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = Value; }
  TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = Value; }
  TCloseEvent OnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent Value) { FOnClose = Value; }
  TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void UpdateShowing() override;
  void PaintWindow(HDC DC) override;
  virtual void Paint();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  // The stored description of this class (called by the constructor): false when none.
  bool InitInheritedComponent(TClass RootAncestor);

private:
  void CloseModal();
  void ApplyPosition();
  // The bounds of the monitor DefaultMonitor names (the desktop when it cannot be told).
  TRect DefaultMonitorRect() const;
  void SetWindowFocus();
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FAlphaBlend = false;
  bool FAutoScroll = true, FScaled = true;
  Byte FAlphaBlendValue = 255;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TMainMenu* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  int FPendingClientWidth = -1, FPendingClientHeight = -1;
  bool FCreateNew = false;
  bool FConstructed = false;
  bool FPositioned = false;
  std::unique_ptr<TControlCanvas> FCanvas;
  TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnHide, FOnActivate, FOnDeactivate, FOnPaint;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
};

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  TForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {}
};

using TFormClass = TClassRef<TCustomForm, TComponent>;

// A form of class T owned by Owner, built completely (description read, OnCreate run).
template <class T> T* NewForm(TComponent* Owner) {
  std::unique_ptr<T> f(new T(Owner));
  f->AfterConstruction();
  return f.release();
}

// The form holding Control (its nearest form when TopForm is false); null when none.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
inline TCustomForm* GetParentForm(const TControl* Control, bool TopForm = true) {
  return GetParentForm(const_cast<TControl*>(Control), TopForm);
}

// "Short|Long" hints.
AnsiString GetShortHint(const AnsiString& Hint);
AnsiString GetLongHint(const AnsiString& Hint);

// ---------------------------------------------------------------------------------------------
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;
  TPoint HintPos;
  int HideTimeout = 0;
  AnsiString HintStr;
};

class THintWindow : public TCustomControl {
  DECLARE_CLASS(THintWindow, TCustomControl)
public:
  explicit THintWindow(TComponent* AOwner);
  virtual TRect CalcHintRect(int MaxWidth, const AnsiString& AHint);
  // Shows the hint in Rect (screen coordinates).
  virtual void ActivateHint(TRect Rect, const AnsiString& AHint);
  void ReleaseHandle() { DestroyHandle(); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};

// ---------------------------------------------------------------------------------------------
namespace detail {
void ResetApplication();
}

// Application's hint changed and no OnHint handler took it (see TApplication::SetHint).
constexpr UINT CM_APPHINT = CM_BASE + 69;

using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TEvent<void(TMsg& Msg, bool& Handled)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;
// Where HandleException reports an exception when OnException is not set (tests: a recorder;
// default: a message box titled Application->Title()).
using TExceptionSink = std::function<void(const AnsiString& Title, const AnsiString& Message)>;

class TApplication : public TComponent {
  DECLARE_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form of the class owned by the application; the first one becomes MainForm.
  template <class T> void CreateForm(T*& Reference) {
    Reference = nullptr;
    Reference = static_cast<T*>(CreateForm(T::StaticClass()));
  }
  TCustomForm* CreateForm(TClass FormClass);
  void Run();
  void ProcessMessages();
  // One message (or, with none waiting, the idle work and a wait for the next one).
  void HandleMessage();
  bool ProcessMessage(TMsg& Msg);
  void Terminate();
  bool Terminated() const { return FTerminate; }
  // Reports the exception being handled (call from a catch block).
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  void SetExceptionSink(TExceptionSink Sink) { FExceptionSink = std::move(Sink); }
  void Minimize();
  void Restore();
  // Runs the idle work once (mouse enter/leave check, hints, OnIdle, the actions' updates);
  // returns whether the loop may wait for the next message.
  bool Idle();

  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
  AnsiString Title() const;
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  AnsiString ExeName() const;
  HWND Handle();
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  TClass HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(TClass Value) { FHintWindowClass = Value; }
  THintWindow* HintWindow() const { return FHintWindow; }
  void CancelHint();
  bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
  void SetUpdateFormatSettings(bool Value);
  bool Minimized() const { return FMinimized; }
  TObject* Icon() const { return nullptr; }

  TIdleEvent OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent Value) { FOnIdle = Value; }
  TMessageEvent OnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent Value) { FOnMessage = Value; }
  TExceptionEvent OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent Value) { FOnException = Value; }
  TNotifyEvent OnMinimize() const { return FOnMinimize; }
  void SetOnMinimize(TNotifyEvent Value) { FOnMinimize = Value; }
  TNotifyEvent OnRestore() const { return FOnRestore; }
  void SetOnRestore(TNotifyEvent Value) { FOnRestore = Value; }
  TNotifyEvent OnHint() const { return FOnHint; }
  void SetOnHint(TNotifyEvent Value) { FOnHint = Value; }
  // The long hint of the control under the pointer. Setting it fires OnHint; without an OnHint
  // handler every windowed control of every form gets CM_APPHINT (LParam: the AnsiString), which
  // status bars with AutoHint show.
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);

  // Shows a message box of the dialogs of this layer (answers IDOK, IDYES ...).
  int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool IsKeyMsg(TMsg& Msg);
  void WndProc(TMessage& Message);
  void MouseIdle();
  void HintTimerExpired();
  static void LocaleChangedProc(void* Data);
  void EnsureStarted();
  bool FStarted = false;
  std::unique_ptr<struct TFormatSettings> FSavedFormatSettings;
  friend void detail::ResetApplication();
  TCustomForm* FMainForm = nullptr;
  AnsiString FTitle;
  HWND FHandle = nullptr;
  bool FTerminate = false;
  bool FShowMainForm = true;
  bool FMinimized = false;
  TColor FHintColor = clInfoBk;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  bool FShowHint = true;
  bool FUpdateFormatSettings = true;
  TClass FHintWindowClass;
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  bool FHintActive = false;
  AnsiString FHint;
  int FLocaleListener = 0;
  TExceptionSink FExceptionSink;
  TIdleEvent FOnIdle;
  TMessageEvent FOnMessage;
  TExceptionEvent FOnException;
  TNotifyEvent FOnMinimize, FOnRestore, FOnHint;
};

// ---------------------------------------------------------------------------------------------
class TMonitor : public TObject {
  DECLARE_CLASS(TMonitor, TObject)
public:
  HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FNum; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  bool Primary() const;
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }

private:
  friend class TScreen;
  HMONITOR FHandle = nullptr;
  int FNum = 0;
};

class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return 96; }
  // The screen-wide cursor (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  HCURSOR Cursors(int Index);
  void SetCursors(int Index, HCURSOR Value);
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(size_t(Index)); }
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }
  int MonitorCount();
  TMonitor* Monitors(int Index);
  TRect WorkAreaRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  TStrings* Fonts();
  TFont* MenuFont() const { return FMenuFont.get(); }
  TFont* HintFont() const { return FHintFont.get(); }

private:
  friend class TCustomForm;
  friend class TWinControl;
  void AddForm(TCustomForm* F);
  void RemoveForm(TCustomForm* F);
  TCursor FCursor = crDefault;
  std::map<int, HCURSOR> FCursors;
  std::vector<TCustomForm*> FForms;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  std::unique_ptr<TStrings> FFonts;
  std::unique_ptr<TFont> FMenuFont;
  std::unique_ptr<TFont> FHintFont;
};

class TMouse : public TObject {
  DECLARE_CLASS(TMouse, TObject)
public:
  TPoint CursorPos() const;
  void SetCursorPos(TPoint Value);
  HWND Capture() const;
  void SetCapture(HWND Value);
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value; }
  int WheelScrollLines() const { return 3; }
  bool MousePresent() const { return true; }
  bool WheelPresent() const { return true; }

private:
  int FDragThreshold = 5;
};

extern TApplication* Application;
extern TScreen* Screen;
extern TMouse* Mouse;

// Registers every class of the forms layer for stored descriptions (done at start-up).
void RegisterFormsClasses();
