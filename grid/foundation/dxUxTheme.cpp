/*
 * Binds the theme API at run time, so the program still starts where the theme library is absent.
 * One process-wide binding holds the module handle and a table of entry points, and the first
 * query or forwarded call fills it through LoadThemeLibrary. Each forwarding function looks up its
 * pointer by index, calls it with the arguments unchanged, and returns a fixed failure value when
 * the pointer is null. LoadThemeLibrary may be called again to rebind; after FreeThemeLibrary
 * alone, calls keep failing until that happens.
 */
#include "grid/foundation/dxUxTheme.h"

#include <cassert>
#include <cstring>
#include <iterator>

#include "platform/rtl/Threads.h"
#include "platform/user/WinUser.h"

namespace {

// The index of each entry point the forwarding functions call, in ThemeLibraryProcNames.
enum TProcIndex {
  // Each value must equal the name's position in ThemeLibraryProcNames, because Proc casts
  // whatever pointer sits there to the expected signature. The gaps are table entries that are
  // bound but have no forwarding function here.
  piCloseThemeData = 0,
  piDrawThemeBackground = 1,
  piDrawThemeEdge = 2,
  piDrawThemeParentBackground = 4,
  piDrawThemeText = 5,
  piGetThemeBackgroundContentRect = 9,
  piGetThemeColor = 13,
  piGetThemePartSize = 22,
  piIsThemeActive = 39,
  piIsThemeBackgroundPartiallyTransparent = 41,
  piOpenThemeData = 43,
};
constexpr int ProcCount = 46;

struct TBinding {
  bool Started = false;
  bool WindowsXPOrLater = false;
  HMODULE Module = nullptr;
  FARPROC Procs[ProcCount] = {};
};

// A function-local static is built on first call, so code running during static initialisation can
// use it too.
TBinding& Binding() {
  static TBinding b;
  return b;
}

// Started stays true after a failed load or a free, so a missing library is not searched for again
// on each call.
TBinding& Started() {
  TBinding& b = Binding();
  if (!b.Started) LoadThemeLibrary();
  return b;
}

// The bound pointer of an entry point, typed as the platform's function of the same name.
template <class F> F* Proc(int Index) { return reinterpret_cast<F*>(Started().Procs[Index]); }

} // namespace

void LoadThemeLibrary() {
  TBinding& b = Binding();
  // A reload first gives back the module reference taken by the previous load and clears its
  // pointers; otherwise an early return below would leave the old binding in place.
  if (b.Started) FreeThemeLibrary();
  // Set before the early returns, so an unsupported system or a failed load also counts as
  // started.
  b.Started = true;
  OSVERSIONINFO info;
  GetVersionEx(&info);
  // Version 5.1 or higher passes: 5.0 and 4.10 give false, 5.1 and 6.0 give true.
  b.WindowsXPOrLater =
      info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
  InitCommonControls();
  if (!b.WindowsXPOrLater) return;
  b.Module = LoadLibrary("UxTheme.dll");
  if (!b.Module) return;
  static_assert(std::size(ThemeLibraryProcNames) == ProcCount);
  // Spot checks that the enum still lines up with the name table; they vanish when NDEBUG is
  // defined.
  assert(std::strcmp(ThemeLibraryProcNames[piOpenThemeData], "OpenThemeData") == 0 &&
         std::strcmp(ThemeLibraryProcNames[piIsThemeActive], "IsThemeActive") == 0 &&
         std::strcmp(ThemeLibraryProcNames[piGetThemePartSize], "GetThemePartSize") == 0 &&
         std::strcmp(ThemeLibraryProcNames[piIsThemeBackgroundPartiallyTransparent],
                     "IsThemeBackgroundPartiallyTransparent") == 0);
  // A name the module does not export leaves a null slot, so only that function fails.
  for (int i = 0; i < ProcCount; ++i)
    b.Procs[i] = GetProcAddress(b.Module, ThemeLibraryProcNames[i]);
}

void FreeThemeLibrary() {
  TBinding& b = Binding();
  if (b.Module) FreeLibrary(b.Module);
  b.Module = nullptr;
  // The pointers lead into the module just released; nulling them turns later calls into failure
  // answers.
  for (FARPROC& p : b.Procs) p = nullptr;
}

bool IsThemeLibraryLoaded() { return Started().Module != nullptr; }
bool RunsOnWindowsXPOrLater() { return Started().WindowsXPOrLater; }

// The name match is case-sensitive, and a name outside the table gives false.
bool IsThemeLibraryProcBound(const char* Name) {
  TBinding& b = Started();
  for (int i = 0; i < ProcCount; ++i)
    if (std::strcmp(ThemeLibraryProcNames[i], Name) == 0) return b.Procs[i] != nullptr;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Forwarding functions: an unbound entry point answers failure.

HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
  auto* f = Proc<decltype(uxtheme::OpenThemeData)>(piOpenThemeData);
  return f ? f(hwnd, pszClassList) : HTHEME();
}

HRESULT CloseThemeData(HTHEME hTheme) {
  auto* f = Proc<decltype(uxtheme::CloseThemeData)>(piCloseThemeData);
  return f ? f(hTheme) : E_FAIL;
}

// Unbound reads as "themes not active", which AreThemesAvailable turns into false.
BOOL IsThemeActive() {
  auto* f = Proc<decltype(uxtheme::IsThemeActive)>(piIsThemeActive);
  return f ? f() : 0;
}

HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect) {
  auto* f = Proc<decltype(uxtheme::DrawThemeBackground)>(piDrawThemeBackground);
  return f ? f(hTheme, hdc, iPartId, iStateId, pRect, pClipRect) : E_FAIL;
}

HRESULT DrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect,
                      UINT uEdge, UINT uFlags, RECT* pContentRect) {
  auto* f = Proc<decltype(uxtheme::DrawThemeEdge)>(piDrawThemeEdge);
  return f ? f(hTheme, hdc, iPartId, iStateId, pDestRect, uEdge, uFlags, pContentRect) : E_FAIL;
}

HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc) {
  auto* f = Proc<decltype(uxtheme::DrawThemeParentBackground)>(piDrawThemeParentBackground);
  return f ? f(hwnd, hdc, prc) : E_FAIL;
}

HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int iCharCount, DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect) {
  auto* f = Proc<decltype(uxtheme::DrawThemeText)>(piDrawThemeText);
  return f ? f(hTheme, hdc, iPartId, iStateId, pszText, iCharCount, dwTextFlags, dwTextFlags2,
               pRect)
           : E_FAIL;
}

HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect) {
  auto* f = Proc<decltype(uxtheme::GetThemeBackgroundContentRect)>(piGetThemeBackgroundContentRect);
  return f ? f(hTheme, hdc, iPartId, iStateId, pBoundingRect, pContentRect) : E_FAIL;
}

// On the unbound path pColor is not written, so the caller must check the result before using it.
HRESULT GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor) {
  auto* f = Proc<decltype(uxtheme::GetThemeColor)>(piGetThemeColor);
  return f ? f(hTheme, iPartId, iStateId, iPropId, pColor) : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
                         THEMESIZE eSize, SIZE* psz) {
  auto* f = Proc<decltype(uxtheme::GetThemePartSize)>(piGetThemePartSize);
  return f ? f(hTheme, hdc, iPartId, iStateId, prc, eSize, psz) : E_FAIL;
}

// Here 0 means either opaque or unbound; the result does not tell them apart.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId) {
  auto* f = Proc<decltype(uxtheme::IsThemeBackgroundPartiallyTransparent)>(
      piIsThemeBackgroundPartiallyTransparent);
  return f ? f(hTheme, iPartId, iStateId) : 0;
}
