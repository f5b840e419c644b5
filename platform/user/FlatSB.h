#pragma once
// Flat scroll bars of the common controls: a window's system scroll bars drawn in one of three
// styles. InitializeFlatSB switches a window over (both bars, regular style); the FlatSB_
// scroll-information calls then work as SetScrollInfo and GetScrollInfo do, and on a window that
// was never initialised they fall back to those calls. The style is a property of each bar
// (WSB_PROP_VSTYLE, WSB_PROP_HSTYLE); setting a property of an uninitialised window fails.

#include "platform/user/WinUser.h"

constexpr int FSB_REGULAR_MODE = 0; // the system's look
constexpr int FSB_ENCARTA_MODE = 1; // flat arrows, a thin raised thumb
constexpr int FSB_FLAT_MODE = 2;    // flat arrows, a framed flat thumb

constexpr UINT WSB_PROP_VSTYLE = 0x0100;
constexpr UINT WSB_PROP_HSTYLE = 0x0200;

// False for a handle that names no window.
bool InitializeFlatSB(HWND Wnd);
// The bars go back to the regular look; false when the window was not initialised.
bool UninitializeFlatSB(HWND Wnd);
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO* Info, bool Redraw);
bool FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO* Info);
// Index: WSB_PROP_VSTYLE or WSB_PROP_HSTYLE (both may be or-ed); Value: an FSB_ style. False for
// an uninitialised window, another index or an unknown style.
bool FlatSB_SetScrollProp(HWND Wnd, UINT Index, int Value, bool Redraw);
bool FlatSB_GetScrollProp(HWND Wnd, UINT Index, int* Value);
