#pragma once
// The class library's theme services: whether visual themes can be used, one cached theme handle
// per element class, and drawing and queries by (element, part, state). Callers fall back to
// their unthemed drawing when ThemesEnabled is False, a handle is 0 or a query fails; with the
// default (absent) theme library that is always the case.
//
// The services bind the theme library at run time by name, as the class library does, so a
// library or one of its entry points switched off makes the themes unavailable. GUI thread only.

#include "platform/theme/UxTheme.h"

enum TThemedElement {
  teButton,
  teClock,
  teComboBox,
  teEdit,
  teExplorerBar,
  teHeader,
  teListView,
  teMenu,
  tePage,
  teProgress,
  teRebar,
  teScrollBar,
  teSpin,
  teStartPanel,
  teStatus,
  teTab,
  teTaskBand,
  teTaskBar,
  teToolBar,
  teToolTip,
  teTrackBar,
  teTrayNotify,
  teTreeview,
  teWindow
};
constexpr int ThemedElementCount = teWindow + 1;

// The theme class name of an element ("BUTTON", "EXPLORERBAR", ...).
const char* ThemedElementClassName(TThemedElement Element);

struct TThemedElementDetails {
  TThemedElement Element = teButton;
  int Part = 0;
  int State = 0;
  bool operator==(const TThemedElementDetails&) const = default;
};

class TThemeServices : public TObject {
  DECLARE_CLASS(TThemeServices, TObject)
public:
  TThemeServices();
  ~TThemeServices() override;

  // The theme library is there with the entry points the services use.
  bool ThemesAvailable() const { return FAvailable; }
  // Available, visual styles on, and the application's controls themed.
  bool ThemesEnabled() const;

  TThemedElementDetails GetElementDetails(TThemedElement Element, int Part, int State) const {
    return {Element, Part, State};
  }
  // The element's theme handle, opened on first use; 0 when themes are not enabled or the class
  // is not in the theme.
  HTHEME Theme(TThemedElement Element);

  // Each does nothing (False, or R unchanged) when themes are not enabled.
  bool DrawElement(HDC DC, const TThemedElementDetails& Details, const TRect& R,
                   const TRect* ClipRect = nullptr);
  bool DrawEdge(HDC DC, const TThemedElementDetails& Details, const TRect& R, UINT Edge, UINT Flags,
                TRect* ContentRect = nullptr);
  bool DrawText(HDC DC, const TThemedElementDetails& Details, const AnsiString& Text,
                const TRect& R, DWORD Flags, DWORD Flags2 = 0);
  // Asks the parent of Window to paint its background under Bounds (the whole window when null);
  // with OnlyIfTransparent only when the element has transparent parts.
  bool DrawParentBackground(HWND Window, HDC Target, const TThemedElementDetails* Details,
                            bool OnlyIfTransparent, const TRect* Bounds = nullptr);
  TRect ContentRect(HDC DC, const TThemedElementDetails& Details, const TRect& BoundingRect);
  bool HasTransparentParts(const TThemedElementDetails& Details);
  // The colour property (TMT_FILLCOLOR ...) of the element; False when the theme has none.
  bool GetElementColor(const TThemedElementDetails& Details, int ColorProperty, COLORREF& Color);
  bool GetElementSize(HDC DC, const TThemedElementDetails& Details, THEMESIZE Kind, TSize& Size);

  // Closes the cached handles and binds the library again; runs on every theme change, before
  // the windows hear of it, then fires OnThemeChange.
  void UpdateThemes();
  TNotifyEvent OnThemeChange() const { return FOnThemeChange; }
  void SetOnThemeChange(TNotifyEvent Value) { FOnThemeChange = Value; }

private:
  struct TProcs;
  void Bind();
  void CloseThemes();

  std::unique_ptr<TProcs> FProcs; // the bound entry points; null when unavailable
  bool FAvailable = false;
  HTHEME FThemes[ThemedElementCount] = {};
  TNotifyEvent FOnThemeChange;
  int FListener = 0;
};

// The process's theme services, created on first use.
TThemeServices& ThemeServices();
