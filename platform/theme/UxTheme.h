#pragma once
// Stand-in for the visual-styles library that the program binds at run time by name
// ("uxtheme.dll"). This system has no theme engine: by default the library is not there
// (LoadLibrary fails, every entry point is nil) and the painters take their standard paths. A
// theme provider, installed by tests (the fake provider) or by a later engine, makes the library
// loadable; its 46 entry points then resolve through GetProcAddress and answer from the
// provider. Any entry can be switched off alone (SetLibraryProcEnabled) to take the path of a
// system that lacks it.
//
// The functions live in namespace uxtheme so that the global names stay free for the run-time
// binding unit's own forwarding functions of the same names.
//
// GUI thread only.

#include <functional>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/GdiTypes.h"

struct HWND__;
using HWND = HWND__*;
using LPCWSTR = const WideChar*; // as the code-page unit declares it

// A theme handle: slot and generation; 0 is "no theme". A handle used after CloseThemeData is
// refused with E_HANDLE (and trips the stale-handle assertion while those are on).
struct HTHEME {
  uint32_t Id = 0;
  constexpr HTHEME() = default;
  constexpr HTHEME(std::nullptr_t) {}
  constexpr explicit HTHEME(uint32_t V) : Id(V) {}
  constexpr explicit operator bool() const { return Id != 0; }
  constexpr bool operator==(const HTHEME&) const = default;
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
};

constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_HANDLE = HRESULT(0x80070006u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_PROP_ID_UNSUPPORTED = HRESULT(0x80070490u); // the theme has no such value

// Part sizes.
enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

struct MARGINS {
  int cxLeftWidth = 0, cxRightWidth = 0, cyTopHeight = 0, cyBottomHeight = 0;
  bool operator==(const MARGINS&) const = default;
};

// Property ids.
constexpr int TMT_SIZINGMARGINS = 3601;
constexpr int TMT_CONTENTMARGINS = 3602;
constexpr int TMT_CAPTIONMARGINS = 3603;
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_TEXTCOLOR = 3803;
constexpr int TMT_EDGELIGHTCOLOR = 3804;
constexpr int TMT_EDGEHIGHLIGHTCOLOR = 3805;
constexpr int TMT_EDGESHADOWCOLOR = 3806;
constexpr int TMT_EDGEDKSHADOWCOLOR = 3807;
constexpr int TMT_EDGEFILLCOLOR = 3808;
constexpr int TMT_TRANSPARENTCOLOR = 3809;
constexpr int TMT_GRADIENTCOLOR1 = 3810;
constexpr int TMT_GRADIENTCOLOR2 = 3811;
constexpr int TMT_GRADIENTCOLOR3 = 3812;
constexpr int TMT_GRADIENTCOLOR4 = 3813;
constexpr int TMT_GRADIENTCOLOR5 = 3814;
constexpr int TMT_SHADOWCOLOR = 3815;

// DrawThemeParentBackground, GetThemeAppProperties.
constexpr DWORD STAP_ALLOW_NONCLIENT = 1;
constexpr DWORD STAP_ALLOW_CONTROLS = 2;
constexpr DWORD STAP_ALLOW_WEBCONTENT = 4;
// EnableThemeDialogTexture.
constexpr DWORD ETDT_DISABLE = 1;
constexpr DWORD ETDT_ENABLE = 2;
constexpr DWORD ETDT_USETABTEXTURE = 4;
constexpr DWORD ETDT_ENABLETAB = ETDT_ENABLE | ETDT_USETABTEXTURE;

// The 46 entry points of the library, by name, in the order the binding looks them up.
extern const char* const ThemeLibraryProcNames[46];
constexpr const char* ThemeLibraryName = "uxtheme";

// ---------------------------------------------------------------------------------------------
// The source of everything the library answers. Class names are compared in upper case; parts
// and states are the numbers of the theme's class.
class TThemeProvider {
public:
  virtual ~TThemeProvider() = default;
  virtual bool Active() = 0; // visual styles are on
  virtual AnsiString ThemeName() { return ""; }
  virtual bool HasClass(const AnsiString& ClassName) = 0;
  virtual bool PartDefined(const AnsiString& ClassName, int Part, int State) = 0;
  virtual bool PartSize(const AnsiString& ClassName, int Part, int State, THEMESIZE Kind,
                        TSize& Out) = 0;
  virtual bool Margins(const AnsiString& ClassName, int Part, int State, int PropId,
                       MARGINS& Out) = 0;
  virtual bool Color(const AnsiString& ClassName, int Part, int State, int PropId,
                     COLORREF& Out) = 0;
  virtual bool Int(const AnsiString& ClassName, int Part, int State, int PropId, int& Out) = 0;
  virtual bool PartiallyTransparent(const AnsiString& ClassName, int Part, int State) = 0;
  // Paints the part's background into R, within Clip when given.
  virtual void DrawBackground(HDC DC, const AnsiString& ClassName, int Part, int State,
                              const TRect& R, const TRect* Clip) = 0;
};

// Installs a provider: the library becomes loadable with every entry point. Null removes it: the
// library is no longer there. Handles opened under the old provider become stale, and the change
// is announced as a theme change (NotifyThemeChanged). Answers the previous provider.
std::unique_ptr<TThemeProvider> SetThemeProvider(std::unique_ptr<TThemeProvider> Provider);
TThemeProvider* ThemeProvider(); // null when none
// Whether H is open (no stale-handle assertion): for holders whose handles a theme change or a
// provider change may have closed under them.
bool IsThemeHandleOpen(HTHEME H);

// A provider calls this when the theme changes (switched on or off, another theme): the class
// library's theme services refresh, then WM_THEMECHANGED goes to every window through the
// broadcast the windowing layer installs.
void NotifyThemeChanged();
void SetThemeChangedBroadcast(std::function<void()> Broadcast);
// Listeners inside the process (the theme services); answers an id for RemoveThemeChangedListener.
int AddThemeChangedListener(std::function<void()> Listener);
void RemoveThemeChangedListener(int Id);

// How DrawThemeParentBackground reaches the parent window: the windowing layer asks the parent
// of Wnd to paint its background into DC within R (the rectangle in Wnd's coordinates, null for
// the whole window) and answers whether it did.
using TParentBackgroundPainter = std::function<bool(HWND Wnd, HDC DC, const TRect* R)>;
void SetParentBackgroundPainter(TParentBackgroundPainter Painter);

// ---------------------------------------------------------------------------------------------
// The entry points. Each answers from the installed provider; without one (or with visual styles
// off) OpenThemeData answers 0 and IsThemeActive FALSE.
namespace uxtheme {
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
HRESULT CloseThemeData(HTHEME hTheme);
BOOL IsThemeActive();
BOOL IsAppThemed();
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect);
HRESULT DrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect,
                      UINT uEdge, UINT uFlags, RECT* pContentRect);
HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc);
HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int iCharCount, DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect);
HRESULT DrawThemeIcon(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                      HGDIOBJ himl, int iImageIndex);
HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect);
HRESULT GetThemeBackgroundExtent(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                 const RECT* pContentRect, RECT* pExtentRect);
HRESULT GetThemeBackgroundRegion(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                 const RECT* pRect, HRGN* pRegion);
HRESULT GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor);
HRESULT GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
                         THEMESIZE eSize, SIZE* psz);
HRESULT GetThemeMargins(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId,
                        const RECT* prc, MARGINS* pMargins);
HRESULT GetThemeInt(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal);
HRESULT GetThemeEnumValue(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal);
HRESULT GetThemeMetric(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId, int* piVal);
HRESULT GetThemeBool(HTHEME hTheme, int iPartId, int iStateId, int iPropId, BOOL* pfVal);
HRESULT GetThemePosition(HTHEME hTheme, int iPartId, int iStateId, int iPropId, POINT* pPoint);
HRESULT GetThemeRect(HTHEME hTheme, int iPartId, int iStateId, int iPropId, RECT* pRect);
HRESULT GetThemeString(HTHEME hTheme, int iPartId, int iStateId, int iPropId, WideChar* pszBuff,
                       int cchMaxBuffChars);
HRESULT GetThemeFilename(HTHEME hTheme, int iPartId, int iStateId, int iPropId,
                         WideChar* pszThemeFileName, int cchMaxBuffChars);
HRESULT GetThemeFont(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, int iPropId, void* pFont);
HRESULT GetThemeIntList(HTHEME hTheme, int iPartId, int iStateId, int iPropId, void* pIntList);
HRESULT GetThemePropertyOrigin(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* pOrigin);
HRESULT GetThemeTextExtent(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                           int iCharCount, DWORD dwTextFlags, const RECT* pBoundingRect,
                           RECT* pExtentRect);
HRESULT GetThemeTextMetrics(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, void* ptm);
HRESULT HitTestThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, DWORD dwOptions,
                               const RECT* pRect, HRGN hrgn, POINT ptTest, Word* pwHitTestCode);
BOOL IsThemePartDefined(HTHEME hTheme, int iPartId, int iStateId);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId);
BOOL IsThemeDialogTextureEnabled(HWND hwnd);
HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags);
HRESULT GetCurrentThemeName(WideChar* pszThemeFileName, int cchMaxNameChars, WideChar* pszColorBuff,
                            int cchMaxColorChars, WideChar* pszSizeBuff, int cchMaxSizeChars);
DWORD GetThemeAppProperties();
void SetThemeAppProperties(DWORD dwFlags);
HRESULT GetThemeDocumentationProperty(LPCWSTR pszThemeName, LPCWSTR pszPropertyName,
                                      WideChar* pszValueBuff, int cchMaxValChars);
HTHEME GetWindowTheme(HWND hwnd);
HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList);
BOOL GetThemeSysBool(HTHEME hTheme, int iBoolId);
COLORREF GetThemeSysColor(HTHEME hTheme, int iColorId);
HBRUSH GetThemeSysColorBrush(HTHEME hTheme, int iColorId);
HRESULT GetThemeSysFont(HTHEME hTheme, int iFontId, void* plf);
HRESULT GetThemeSysInt(HTHEME hTheme, int iIntId, int* piValue);
int GetThemeSysSize(HTHEME hTheme, int iSizeId);
HRESULT GetThemeSysString(HTHEME hTheme, int iStringId, WideChar* pszStringBuff,
                          int cchMaxStringChars);
} // namespace uxtheme
