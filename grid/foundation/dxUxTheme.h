#pragma once
// Run-time binding of the visual-styles library ("UxTheme.dll"): the grid family has no static
// dependency on it. On a system of Windows XP's version or later the library is loaded by name
// and its 46 entry points (ThemeLibraryProcNames of the platform) are bound by name; a missing
// library or entry point leaves that pointer unbound.
//
// The forwarding functions below carry the names of the eleven entry points the grid family
// calls. Each calls the bound pointer with its arguments unchanged; an unbound one answers
// failure instead (0 handle, FALSE, E_FAIL), which every caller takes as "themes unavailable".
//
// In this system the library comes and goes with the platform's theme provider, which
// announces that as a theme change: the theme manager (dxThemeManager) binds again then. GUI
// thread only.

#include "platform/theme/UxTheme.h"

// The library was loaded (its entry points bound, as many as it has).
bool IsThemeLibraryLoaded();
// The system's version is 5.1 or later.
bool RunsOnWindowsXPOrLater();
// Whether the named entry point is bound (false for an unknown name).
bool IsThemeLibraryProcBound(const char* Name);

// Start-up and shut-down of the binding. The first query above or below starts it; loading
// again first frees what was bound.
void LoadThemeLibrary();
void FreeThemeLibrary();

// ---------------------------------------------------------------------------------------------
// Forwarding functions.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
HRESULT CloseThemeData(HTHEME hTheme);
BOOL IsThemeActive();
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect);
HRESULT DrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect,
                      UINT uEdge, UINT uFlags, RECT* pContentRect);
HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc);
HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int iCharCount, DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect);
HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect);
HRESULT GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor);
HRESULT GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
                         THEMESIZE eSize, SIZE* psz);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId);
