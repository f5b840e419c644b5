#pragma once
// A window's icons (WM_SETICON, WM_GETICON): the big one for the task switcher and the desktop,
// the small one for the caption. WM_SETICON answers the icon it replaces; the window does not
// own its icons, which must outlive it or be replaced first. A top-level window shown through a
// desktop backend carries its icon there.

#include "platform/user/Messages.h"

constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1, ICON_SMALL2 = 2;
