#pragma once
// The theme manager of the grid family: one cached theme handle per theme class (kind), whether
// visual themes can be used (for a set of kinds), and the theme-change receiver that closes
// every cached handle when the system reports a theme change and then tells the registered
// notificators.
//
// Handles are opened on first use (OpenTheme) and kept until a theme change; a handle obtained
// before a change is closed by it and must not be used afterwards. Without the theme library
// every query answers "not available", OpenTheme answers 0, no receiver exists and notificators
// register nowhere. GUI thread only; the theme change arrives as WM_THEMECHANGED on the
// receiver's hidden window.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   TdxThemeObjectKind 0 .. 23                    totButton .. totWindow
//   TdxThemeChangedNotificator.OnThemeChanged     OnThemeChanged() / SetOnThemeChanged(): a
//     (the handler the owner assigns)               parameterless method pointer

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/theme/UxTheme.h"

struct TMessage;

// The theme classes, each with a default class name ("Button", "Clock", ...).
enum TdxThemeObjectKind {
  totButton,
  totClock,
  totComboBox,
  totEdit,
  totExplorerBar,
  totHeader,
  totListView,
  totMenu,
  totPage,
  totProgress,
  totRebar,
  totScrollBar,
  totSpin,
  totStartPanel,
  totStatus,
  totTab,
  totTaskBand,
  totTaskBar,
  totToolBar,
  totToolTip,
  totTrackBar,
  totTrayNotify,
  totTreeview,
  totWindow
};
DECLARE_ENUM_TYPEINFO(TdxThemeObjectKind, totButton, totClock, totComboBox, totEdit, totExplorerBar,
                      totHeader, totListView, totMenu, totPage, totProgress, totRebar, totScrollBar,
                      totSpin, totStartPanel, totStatus, totTab, totTaskBand, totTaskBar,
                      totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeview, totWindow)
using TdxThemeObjectKinds = Set<TdxThemeObjectKind>;
constexpr int ThemeObjectKindCount = totWindow + 1;

// The default class name of a kind.
const WideChar* ThemeObjectKindClassName(TdxThemeObjectKind Kind);

// False unless the library is loaded and themes are active; with kinds given, also every one of
// them must open (tried in ascending order, stopping at the first that does not).
bool AreThemesAvailable(TdxThemeObjectKinds Kinds = {});
// The cached handle of Kind, opened on first use with ClassList, else the class list it was
// last opened with, else the default class name. A ClassList other than the cached handle's
// (compared without letter case) closes that handle and opens anew. 0 when themes are not
// available or the class does not open.
HTHEME OpenTheme(TdxThemeObjectKind Kind, const WideChar* ClassList = nullptr);
// Closes the cached handle of Kind and forgets its class list: the close result, S_FALSE (1)
// when themes are not available, S_OK (0) when nothing was open.
HRESULT CloseTheme(TdxThemeObjectKind Kind);
// Closes every cached handle; the class lists stay for reopening.
void CloseAllThemes();

// ---------------------------------------------------------------------------------------------
using TdxThemeChangedEvent = TEvent<void()>;

// A listener of theme changes. Registered on creation when the library is loaded, in order of
// creation; its handler (when assigned) runs after the cached handles were closed and the
// themes-active flag read again. Destruction unregisters it.
class TdxThemeChangedNotificator : public TObject {
  DECLARE_CLASS(TdxThemeChangedNotificator, TObject)
public:
  TdxThemeChangedNotificator();
  ~TdxThemeChangedNotificator() override;
  TdxThemeChangedNotificator(const TdxThemeChangedNotificator&) = delete;
  TdxThemeChangedNotificator& operator=(const TdxThemeChangedNotificator&) = delete;

  TdxThemeChangedEvent OnThemeChanged() const { return FOnThemeChanged; }
  void SetOnThemeChanged(TdxThemeChangedEvent Value) { FOnThemeChanged = Value; }

private:
  TdxThemeChangedEvent FOnThemeChanged;
};

// The owner of the hidden window that hears WM_THEMECHANGED. One exists while the library is
// loaded.
class TdxThemeChangedEventReceiver : public TObject {
  DECLARE_CLASS(TdxThemeChangedEventReceiver, TObject)
public:
  TdxThemeChangedEventReceiver();
  ~TdxThemeChangedEventReceiver() override;
  HWND WindowHandle() const { return FWindowHandle; }

private:
  void WndProc(TMessage& Message);
  HWND FWindowHandle = nullptr;
};

namespace detail {
// The receiver's window; null without the library.
HWND ThemeChangedReceiverWindow();
// Registered notificators, in order.
int ThemeChangedNotificatorCount();
} // namespace detail
