/*
 * Supplies the shared vocabulary of the window layer: a message number with two integer parameters
 * travels as an MSG from the queue and as a TMessage through a control, which adds the Result sent
 * back. The packing helpers put two 16-bit halves into one parameter and take them out again,
 * signed or unsigned as the value needs. Larger data goes in the records below, and the rest is
 * constants. Several names deliberately share a number, so which set a value belongs to depends on
 * the call or message it came with.
 */
#pragma once
// Window-message types and numbers, light enough for every control to include: HWND and the
// message parameter types, TMessage and its cracked variants, the WM_ numbers (Windows values),
// and the constants of the window calls that callers pass around (styles, SW_, SWP_, HT*, VK_,
// SB_, MA_, WA_ ...). The calls themselves are declared in WinUser.h.

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------------
// Handles and parameter types. HWND is an opaque typed id (index and generation), never a
// pointer to anything; 0 is "no window".
struct HWND__;
using HWND = HWND__*;
// Each handle points to its own struct, declared here without a body, so the compiler refuses an
// HMENU where an HWND is wanted.
struct HMENU__;
using HMENU = HMENU__*;
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ATOM = uint16_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int Code, WPARAM, LPARAM);

// Unsigned halves: LoWord(0x00120034) is 0x0034 and HiWord of it is 0x0012. With a 64-bit
// parameter HiWord still takes bits 16 to 31, not the top of the value.
inline constexpr Word LoWord(uintptr_t V) { return Word(V & 0xFFFF); }
inline constexpr Word HiWord(uintptr_t V) { return Word((V >> 16) & 0xFFFF); }
// The casts to Word cut a negative number to 16 bits before the halves are joined; otherwise the
// sign bits of Lo would overwrite Hi. MakeLParam(-5, 10) gives 0x000AFFFB.
inline constexpr LPARAM MakeLParam(int Lo, int Hi) {
  return LPARAM(uint32_t(Word(Lo)) | (uint32_t(Word(Hi)) << 16));
}
// Going through Smallint brings the sign back: 0xFFFB becomes -5, where LoWord would give 65531.
// Points on a monitor left of or above the primary one have such negative coordinates.
inline constexpr int GET_X_LPARAM(LPARAM L) { return int(Smallint(L & 0xFFFF)); }
inline constexpr int GET_Y_LPARAM(LPARAM L) { return int(Smallint((L >> 16) & 0xFFFF)); }
// The high word is signed, so that the direction survives: 0xFF88 reads as -120, one notch towards
// the user.
inline constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM W) { return int(Smallint((W >> 16) & 0xFFFF)); }

// The message record a control's Dispatch receives.
struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  // The answer to the sender. It starts at 0, so a handler that leaves it alone answers 0.
  LRESULT Result = 0;
  // These four are unsigned. For coordinates take GET_X_LPARAM and GET_Y_LPARAM, since LParamLo
  // turns an x of -5 into 65531.
  Word WParamLo() const { return LoWord(WParam); }
  Word WParamHi() const { return HiWord(WParam); }
  Word LParamLo() const { return LoWord(uintptr_t(LParam)); }
  Word LParamHi() const { return HiWord(uintptr_t(LParam)); }
};

using TWndMethod = TEvent<void(TMessage&)>;

// A queued message as GetMessage/PeekMessage return it.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
};
using TMsg = MSG;

// ---------------------------------------------------------------------------------------------
// Message numbers
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
// The same number as WM_SETTINGCHANGE, so the two cannot both be case labels in one switch.
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// From here to WM_NCMBUTTONDBLCLK each number is its client-area counterpart less 0x0160:
// WM_NCLBUTTONDOWN is 0x00A1 and WM_LBUTTONDOWN 0x0201. These messages lie outside the
// WM_MOUSEFIRST to WM_MOUSELAST range, so a filter on that range misses them.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// WM_KEYFIRST and WM_KEYLAST are inclusive bounds for filters, not messages of their own. The
// first equals WM_KEYDOWN, and the last lies two above WM_SYSCHAR.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// The system variants of key down, key up and character are the plain numbers plus 4: 0x0100 and
// 0x0104, 0x0102 and 0x0106.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
// The seven WM_CTLCOLOR numbers run without a gap from 0x0132 to 0x0138.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Equals WM_MOUSEWHEEL, so a filter up to this bound takes in the wheel too.
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
// Lies above WM_KEYLAST (0x0108), so a keyboard-range filter does not catch it.
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
// A character an input method composed: WParam holds it, a double-byte character with its lead
// byte in the high byte. DefWindowProc posts it on as WM_CHAR messages, one per byte.
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_THEMECHANGED = 0x031A;
// Private numbers counted up from here must stay below RegisteredMessageFirst (0xC000), or they
// could meet a registered message.
constexpr UINT WM_APP = 0x8000;
constexpr UINT WM_USER = 0x0400;

// Registered messages (RegisterWindowMessage) take numbers from this range, as in Windows.
constexpr UINT RegisteredMessageFirst = 0xC000;
// Inclusive, which leaves room for 0x4000 (16384) registered numbers.
constexpr UINT RegisteredMessageLast = 0xFFFF;

// ---------------------------------------------------------------------------------------------
// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero and cannot be found by a bit test; a window is overlapped when it has
// neither WS_POPUP nor WS_CHILD.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. Test with (Style & WS_CAPTION) == WS_CAPTION: a
// window with a border alone gives 0x00800000, which is not zero but is no caption either.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SIZEBOX = 0x00040000;
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. The kind of
// window decides the meaning: the first pair is for controls in a dialog, the second for windows
// with a caption.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The sum of WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX and WS_MAXIMIZEBOX.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// WS_POPUP, WS_BORDER and WS_SYSMENU; without WS_DLGFRAME it does not amount to a caption.
constexpr DWORD WS_POPUPWINDOW = 0x80880000;
// Extended styles are kept in a word of their own and reuse the bits of the plain styles:
// 0x00080000 is WS_SYSMENU there and WS_EX_LAYERED here. Test them against the extended style
// only.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
// The SDL backend lets the pointer pass through a window only when this and WS_EX_LAYERED are both
// set.
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
// When the desktop gives such a window the focus, the SDL backend leaves the active window as it
// is.
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles. CS_OWNDC, CS_SAVEBITS and CS_DROPSHADOW are accepted and change nothing here.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
// Lies above bit 15, so class styles must not be narrowed to a 16-bit type.
constexpr UINT CS_DROPSHADOW = 0x00020000;

// Get/SetWindowLong indexes
constexpr int GWL_WNDPROC = -4;
// As in Windows, the fixed slots have negative indexes, because 0 and up address a window's extra
// bytes.
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWL_ID = -12;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// Equals SW_SHOWMAXIMIZED, but the minimising commands are not paired that way: SW_SHOWMINIMIZED
// is 2 and SW_MINIMIZE is 6.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts of the call off, so flags of 0 move, size and restack at once. A
// pure move needs SWP_NOSIZE, SWP_NOZORDER and SWP_NOACTIVATE, together 0x0015.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// Macros, because a reinterpret_cast cannot initialise a constexpr value. HWND_TOP is the null
// handle, so a null insert-after window asks for the top unless SWP_NOZORDER is given with it.
#define HWND_TOP (reinterpret_cast<HWND>(intptr_t(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(intptr_t(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(intptr_t(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(intptr_t(-2)))
// Unlike the four above, this and HWND_MESSAGE are not stacking places: in Windows the first is a
// target for sent messages, the second a parent for message-only windows.
#define HWND_BROADCAST (reinterpret_cast<HWND>(intptr_t(0xFFFF)))
#define HWND_MESSAGE (reinterpret_cast<HWND>(intptr_t(-3)))

// In Windows WM_WINDOWPOSCHANGING passes a pointer to this, and the handler changes the request by
// editing it in place. The flags say which fields count: with SWP_NOMOVE x and y mean nothing.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

// In Windows rgrc[0] carries the proposed window rectangle into WM_NCCALCSIZE and the client
// rectangle out of it.
struct NCCALCSIZE_PARAMS {
  TRect rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  // Height comes before width and y before x, as in the Windows record. Filling the struct by
  // position with 200, 300 here makes it 200 high and 300 wide.
  int cy = 0, cx = 0, y = 0, x = 0;
  // Signed, so a WS_POPUP style is negative here; convert it to DWORD before shifting or comparing
  // it with the WS_ values.
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// WM_NCHITTEST results
constexpr int HTERROR = -2;
// Negative, so a hit-test result must be kept as a signed int; cut to a Word it would read 65535.
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
// On a window given its hit test, the SDL backend reports this as draggable, which leaves the move
// to the desktop's window manager.
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTGROWBOX = 4;
constexpr int HTSIZE = 4;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
// The eight sizing edges and corners run from 10 to 17 without a gap. The SDL backend turns each
// into the matching resize result; HTBORDER (18) is a frame that cannot be sized.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;
constexpr int HTHELP = 21;

// WM_ACTIVATE, WM_MOUSEACTIVATE
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
// Also an activation: test for anything but WA_INACTIVE rather than for WA_ACTIVE.
constexpr int WA_CLICKACTIVE = 2;
constexpr int MA_ACTIVATE = 1;
// The two EAT codes also discard the click that caused the question.
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;

// WM_SIZE
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXIMIZED = 2;

// Mouse-message key flags
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// One wheel notch. The SDL backend multiplies its notch count by this, so two notches down arrive
// as -240.
constexpr int WHEEL_DELTA = 120;

// WM_GETDLGCODE
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Scroll bars: WM_H/VSCROLL codes, bar ids, SIF_ masks, ESB_ arrows
constexpr int SB_LINEUP = 0;
// The horizontal codes repeat the vertical numbers, so one handler can serve both bars.
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
// In Windows this code and SB_THUMBTRACK bring the position in 16 bits of WParam; for longer
// ranges read nTrackPos or nPos from SCROLLINFO.
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;
// Bar ids, from here to SB_BOTH, overlap the scroll codes: SB_HORZ and SB_LINEUP are both 0, and
// the compiler will not notice a mix-up.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// SIF_RANGE, SIF_PAGE, SIF_POS and SIF_TRACKPOS. SIF_DISABLENOSCROLL (0x0008) is left out, as it
// is an option and names no field.
constexpr UINT SIF_ALL = 0x0017;
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_LTUP = 1;
constexpr UINT ESB_DISABLE_RTDN = 2;
constexpr UINT ESB_DISABLE_BOTH = 3;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  // Selects the fields that take part. It starts empty, so a caller has to set it before either
  // reading or writing scroll values.
  UINT fMask = 0;
  int nMin = 0;
  // Inclusive. As in Windows, the last position reachable is nMax - nPage + 1: with a range of 0
  // to 99 and a page of 10 that is 90.
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// GetScrollBarInfo
constexpr LONG OBJID_HSCROLL = -6;
constexpr LONG OBJID_VSCROLL = -5;
constexpr LONG OBJID_CLIENT = -4;
// Bits that may be combined within one rgstate entry; an entry of 0 is a part in its normal state.
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x00000001;
constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x00008000;
constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x00010000;
// Thumb offsets run along the bar: on a vertical bar whose top is at 100, 17 and 40 put the thumb
// at 117 to 140 on the screen.
struct SCROLLBARINFO {
  DWORD cbSize = sizeof(SCROLLBARINFO);
  TRect rcScrollBar;     // screen coordinates
  int dxyLineButton = 0; // length of one arrow button
  int xyThumbTop = 0;    // thumb start, relative to rcScrollBar
  int xyThumbBottom = 0; // thumb end, relative to rcScrollBar
  int reserved = 0;
  DWORD rgstate[6] = {}; // 0 the bar, 1 top arrow, 2 page up, 3 thumb, 4 page down, 5 bottom arrow
};

// Hooks
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;
// In Windows the message was only peeked at and stays queued, so a hook that counts input should
// act on HC_ACTION alone.
constexpr int HC_NOREMOVE = 3;
// lParam comes first and hwnd last, the reverse of MSG; fill it by field name, not by position.
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};
struct MOUSEHOOKSTRUCT {
  TPoint pt;
  HWND hwnd = nullptr;
  // Unsigned, so the negative HT codes need a cast back to int before they are compared.
  UINT wHitTestCode = 0;
  uintptr_t dwExtraInfo = 0;
};

// PeekMessage
constexpr UINT PM_NOREMOVE = 0;
// PM_NOREMOVE is 0, so test for this bit instead.
constexpr UINT PM_REMOVE = 1;
constexpr UINT PM_NOYIELD = 2;

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
// In Windows this works only together with RDW_INVALIDATE, which is why the flat scroll bars pass
// both to get their frame redrawn.
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// ScrollWindowEx
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
// These SW_ flags repeat ShowWindow numbers (SW_SHOWMINIMIZED is also 2) and belong to scrolling
// only.
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// Windows uses the low four bits of a system command itself, so mask before comparing: 0xF012 &
// 0xFFF0 is SC_MOVE.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// Virtual keys (Windows values)
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
// Shift, Ctrl and Alt (VK_MENU) have a code for either side and also one each for left and right,
// from VK_LSHIFT on. The SDL backend injects the left and right ones.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The other keypad digits follow in order and are reached by adding: keypad 7 is 0x67. Letters and
// the main digits need no names, as their codes are the characters 'A' to 'Z' and '0' to '9'.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// The function keys must stay consecutive: the SDL backend adds the key's distance from F1 to this
// value, so F5 becomes 0x74.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x70 + 1;
constexpr int VK_F3 = 0x70 + 2;
constexpr int VK_F4 = 0x70 + 3;
constexpr int VK_F5 = 0x70 + 4;
constexpr int VK_F6 = 0x70 + 5;
constexpr int VK_F7 = 0x70 + 6;
constexpr int VK_F8 = 0x70 + 7;
constexpr int VK_F9 = 0x70 + 8;
constexpr int VK_F10 = 0x70 + 9;
constexpr int VK_F11 = 0x70 + 10;
constexpr int VK_F12 = 0x70 + 11;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// The SDL backend picks the OEM codes by key position, not by the character typed: the key that is
// a semicolon on a US keyboard gives VK_OEM_1 under other layouts too.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;
// In Windows this stands in for a key that an input method has taken, so it does not tell which
// key was pressed.
constexpr int VK_PROCESSKEY = 0xE5;
