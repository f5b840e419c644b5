#pragma once
// Menus of the window layer: menu handles and their items, the menu bar of a top-level window
// (drawn in its non-client area), the system menu, and the modal tracking loop that shows popup
// menus as top-level popup windows and reads the keyboard and the mouse until an item is chosen
// or the menu is dismissed.

#include <vector>

#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState ...)
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// MENUITEMINFO
constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_UNHILITE = 0x0000;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  uintptr_t dwItemData = 0;
  char* dwTypeData = nullptr; // the text (in) or a buffer of cch + 1 bytes (out; cch = length)
  UINT cch = 0;
  HBITMAP hbmpItem;
};

// TrackPopupMenu(Ex)
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  TRect rcExclude; // screen coordinates the menu must not cover
};

// Owner drawing (WM_MEASUREITEM, WM_DRAWITEM; wParam 0 for menus)
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_NOACCEL = 0x0100;
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr; // menus: the HMENU
  HDC hDC;
  TRect rcItem;
  uintptr_t itemData = 0;
};

// Menu messages not in Messages.h
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr WPARAM MSGF_MENU = 2; // WM_ENTERIDLE: the menu loop is idle (LParam = menu window)
// WM_MENUCHAR results (high word; low word = item position)
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;
constexpr UINT MENU_SHOW_DELAY = 400; // ms of hovering before a sub-menu opens

// ---------------------------------------------------------------------------------------------
// Menu handles
HMENU CreateMenu();           // a menu bar
HMENU CreatePopupMenu();      // a drop-down, sub- or shortcut menu
bool DestroyMenu(HMENU Menu); // sub-menus are destroyed with it
bool IsMenu(HMENU Menu);

// NewItem is a command id, or the HMENU of a sub-menu with MF_POPUP.
bool AppendMenu(HMENU Menu, UINT Flags, uintptr_t NewItem, const char* Text);
bool InsertMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t NewItem, const char* Text);
bool InsertMenuItem(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO* Info);
bool ModifyMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t NewItem, const char* Text);
bool RemoveMenu(HMENU Menu, UINT Position, UINT Flags); // a sub-menu is kept
bool DeleteMenu(HMENU Menu, UINT Position, UINT Flags); // a sub-menu is destroyed
int GetMenuItemCount(HMENU Menu);                       // -1 for a bad handle
UINT GetMenuItemID(HMENU Menu, int Position);           // UINT(-1) for sub-menus and bad positions
HMENU GetSubMenu(HMENU Menu, int Position);
bool GetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, MENUITEMINFO* Info);
bool SetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO* Info);
int GetMenuString(HMENU Menu, UINT Item, char* Buffer, int MaxCount, UINT Flags);
DWORD CheckMenuItem(HMENU Menu, UINT Item, UINT Check); // the previous MF_CHECKED bit, or -1
bool CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Check, UINT Flags);
int EnableMenuItem(HMENU Menu, UINT Item, UINT Enable); // the previous MF_GRAYED|MF_DISABLED, or -1
UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags);   // sub-menus: count << 8; UINT(-1) when none
bool SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPosition); // Item UINT(-1): none
UINT GetMenuDefaultItem(HMENU Menu, UINT ByPosition, UINT Flags);
// The item's rectangle in screen coordinates while its menu is shown (bar items always).
bool GetMenuItemRect(HWND Wnd, HMENU Menu, UINT Position, TRect* R);

// ---------------------------------------------------------------------------------------------
// Menu bar and system menu
bool SetMenu(HWND Wnd,
             HMENU Menu); // the window's frame is recomputed; the old bar is not destroyed
HMENU GetMenu(HWND Wnd);
bool DrawMenuBar(HWND Wnd);
// The window's own copy of the default system menu (Restore, Move, Size, Minimize, Maximize,
// Close with SC_ ids), made on first use; Revert true drops the copy and returns 0.
HMENU GetSystemMenu(HWND Wnd, bool Revert);

// ---------------------------------------------------------------------------------------------
// Tracking. The call returns when the menu closes: with TPM_RETURNCMD the chosen command id (0
// when dismissed); otherwise true, and the command is posted to Owner as WM_COMMAND (WM_SYSCOMMAND
// for Owner's system menu). Owner receives WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT,
// WM_MEASUREITEM/WM_DRAWITEM for owner-drawn items, WM_MENUCHAR, WM_ENTERIDLE whenever the loop
// has nothing to do, and WM_EXITMENULOOP (TPM_NONOTIFY keeps all but the idle, measuring and
// drawing messages from it and posts nothing). An owner answering WM_ENTERIDLE with nonzero has
// more idle work, and the loop looks again instead of waiting for input. Fails (0) while another
// menu is tracked.
LRESULT TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner,
                       const TRect* Ignored);
LRESULT TrackPopupMenuEx(HMENU Menu, UINT Flags, int X, int Y, HWND Owner, const TPMPARAMS* Params);
bool EndMenu(); // ends the tracking in progress as a dismissal
// The popup windows of the menus open now, outermost first (tests and owner-drawn menus that
// paint over the menu window).
std::vector<HWND> MenuWindows();
