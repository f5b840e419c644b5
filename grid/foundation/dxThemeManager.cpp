#include "grid/foundation/dxThemeManager.h"

#include "grid/foundation/cxListenerList.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS_FACTORY(TdxThemeChangedNotificator, TObject)
IMPLEMENT_CLASS_FACTORY(TdxThemeChangedEventReceiver, TObject)

namespace {

const WideChar* const ClassNames[ThemeObjectKindCount] = {
    u"Button",   u"Clock",      u"ComboBox", u"Edit",       u"ExplorerBar", u"Header",
    u"ListView", u"Menu",       u"Page",     u"Progress",   u"Rebar",       u"ScrollBar",
    u"Spin",     u"StartPanel", u"Status",   u"Tab",        u"TaskBand",    u"TaskBar",
    u"ToolBar",  u"ToolTip",    u"TrackBar", u"TrayNotify", u"TreeView",    u"Window"};

struct TThemeData {
  HTHEME Handle;
  WideString ClassList; // what the handle was opened with
};

struct TManager {
  TThemeData Cache[ThemeObjectKindCount];
  bool ThemesActive = false;
  std::unique_ptr<TdxThemeChangedEventReceiver> Receiver;
  TcxListenerList<TdxThemeChangedNotificator> Notificators;
};

void LibraryChanged();

// Start-up on first use. Never freed: notificators of static objects may leave it late.
TManager& Manager() {
  static TManager* m = [] {
    auto* s = new TManager;
    if (IsThemeLibraryLoaded()) {
      s->ThemesActive = IsThemeActive();
      s->Receiver = std::make_unique<TdxThemeChangedEventReceiver>();
    }
    // The stand-in's library appears and disappears with the platform's theme provider, and
    // the platform announces that as a theme change: the binding follows it.
    AddThemeChangedListener(&LibraryChanged);
    return s;
  }();
  return *m;
}

void LibraryChanged() {
  TManager& m = Manager();
  LoadThemeLibrary();
  if (IsThemeLibraryLoaded() && !m.Receiver)
    m.Receiver = std::make_unique<TdxThemeChangedEventReceiver>();
  if (m.Receiver) SendMessage(m.Receiver->WindowHandle(), WM_THEMECHANGED, 0, 0);
  // The receiver lives while the library does; the change that takes the library away is the
  // last it hears.
  if (!IsThemeLibraryLoaded()) m.Receiver.reset();
}

// Class names are ASCII; the comparison ignores ASCII letter case.
WideString UpperAscii(WideString S) {
  for (WideChar& c : S)
    if (c >= u'a' && c <= u'z') c = WideChar(c - u'a' + u'A');
  return S;
}

// Closes H unless the platform already did: a theme change of the stand-in closes every handle
// before it is announced, and closing one again would use it after its close.
HRESULT CloseCachedHandle(HTHEME H) { return IsThemeHandleOpen(H) ? CloseThemeData(H) : S_OK; }

} // namespace

const WideChar* ThemeObjectKindClassName(TdxThemeObjectKind Kind) { return ClassNames[Kind]; }

bool AreThemesAvailable(TdxThemeObjectKinds Kinds) {
  TManager& m = Manager();
  if (!IsThemeLibraryLoaded() || !m.ThemesActive) return false;
  for (int k = 0; k < ThemeObjectKindCount; ++k)
    if (Kinds.Contains(TdxThemeObjectKind(k)) && !OpenTheme(TdxThemeObjectKind(k))) return false;
  return true;
}

HTHEME OpenTheme(TdxThemeObjectKind Kind, const WideChar* ClassList) {
  if (!AreThemesAvailable()) return nullptr;
  TThemeData& d = Manager().Cache[Kind];
  if (d.Handle) {
    if (!ClassList || UpperAscii(ClassList) == UpperAscii(d.ClassList)) return d.Handle;
    CloseTheme(Kind);
  }
  WideString list = ClassList              ? WideString(ClassList)
                    : !d.ClassList.empty() ? d.ClassList
                                           : WideString(ClassNames[Kind]);
  HTHEME h = OpenThemeData(nullptr, list.c_str());
  if (h) {
    d.Handle = h;
    d.ClassList = list;
  } else {
    d.ClassList.clear();
  }
  return h;
}

HRESULT CloseTheme(TdxThemeObjectKind Kind) {
  if (!AreThemesAvailable()) return S_FALSE;
  TThemeData& d = Manager().Cache[Kind];
  if (!d.Handle) return S_OK;
  HRESULT r = CloseCachedHandle(d.Handle);
  d.Handle = nullptr;
  d.ClassList.clear();
  return r;
}

void CloseAllThemes() {
  for (TThemeData& d : Manager().Cache)
    if (d.Handle) {
      CloseCachedHandle(d.Handle);
      d.Handle = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  if (IsThemeLibraryLoaded()) Manager().Notificators.Add(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() { Manager().Notificators.Remove(this); }

TdxThemeChangedEventReceiver::TdxThemeChangedEventReceiver() {
  FWindowHandle = AllocateHWnd(MakeEvent<&TdxThemeChangedEventReceiver::WndProc>(this));
}

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver() {
  if (FWindowHandle) DeallocateHWnd(FWindowHandle);
}

void TdxThemeChangedEventReceiver::WndProc(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TManager& m = Manager();
  CloseAllThemes();
  DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
  m.ThemesActive = IsThemeActive();
  Message.Result = 0;
  try {
    m.Notificators.ForEach([](TdxThemeChangedNotificator* N) {
      if (TdxThemeChangedEvent e = N->OnThemeChanged()) e();
    });
  } catch (const Exception&) {
    if (!ApplicationHandleException) throw;
    ApplicationHandleException(this);
  }
}

HWND detail::ThemeChangedReceiverWindow() {
  TManager& m = Manager();
  return m.Receiver ? m.Receiver->WindowHandle() : nullptr;
}

int detail::ThemeChangedNotificatorCount() { return Manager().Notificators.Count(); }
