#pragma once
// The light types of the drawing layer that controls include: points, sizes and half-open
// rectangles with their helpers, the typed handles of the drawing objects and TColor with the
// named and system colours. No drawing library appears here.

#include <cstdint>

#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------------
// Points, sizes, rectangles. Both spellings of the fields (Windows API and class library) name the
// same storage, so code of either style ports unchanged.
struct TPoint {
  union {
    Integer X;
    Integer x;
  };
  union {
    Integer Y;
    Integer y;
  };
  constexpr TPoint() : X(0), Y(0) {}
  constexpr TPoint(Integer AX, Integer AY) : X(AX), Y(AY) {}
  constexpr bool operator==(const TPoint& o) const { return X == o.X && Y == o.Y; }
};
using POINT = TPoint;

struct TSize {
  union {
    Integer cx;
    Integer Width;
  };
  union {
    Integer cy;
    Integer Height;
  };
  constexpr TSize() : cx(0), cy(0) {}
  constexpr TSize(Integer W, Integer H) : cx(W), cy(H) {}
  constexpr bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};
using SIZE = TSize;

// Half-open: the pixels Left..Right-1 and Top..Bottom-1.
struct TRect {
  union {
    Integer Left;
    Integer left;
  };
  union {
    Integer Top;
    Integer top;
  };
  union {
    Integer Right;
    Integer right;
  };
  union {
    Integer Bottom;
    Integer bottom;
  };
  constexpr TRect() : Left(0), Top(0), Right(0), Bottom(0) {}
  constexpr TRect(Integer L, Integer T, Integer R, Integer B)
      : Left(L), Top(T), Right(R), Bottom(B) {}
  constexpr TRect(const TPoint& TL, const TPoint& BR)
      : Left(TL.X), Top(TL.Y), Right(BR.X), Bottom(BR.Y) {}
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool operator==(const TRect& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
};
using RECT = TRect;

constexpr TPoint Point(Integer X, Integer Y) { return {X, Y}; }
constexpr TRect Rect(Integer L, Integer T, Integer R, Integer B) { return {L, T, R, B}; }
constexpr TRect Bounds(Integer L, Integer T, Integer W, Integer H) { return {L, T, L + W, T + H}; }

BOOL SetRect(TRect* R, int L, int T, int RR, int B);
BOOL SetRectEmpty(TRect* R);
BOOL IsRectEmpty(const TRect* R);
BOOL EqualRect(const TRect* A, const TRect* B);
BOOL PtInRect(const TRect* R, TPoint P);
BOOL OffsetRect(TRect* R, int DX, int DY);
BOOL InflateRect(TRect* R, int DX, int DY);
// Both return FALSE and an empty (0,0,0,0) result when the result is empty.
BOOL IntersectRect(TRect* Dst, const TRect* A, const TRect* B);
BOOL UnionRect(TRect* Dst, const TRect* A, const TRect* B);
BOOL SubtractRect(TRect* Dst, const TRect* A, const TRect* B);
inline bool PtInRect(const TRect& R, const TPoint& P) { return PtInRect(&R, P); }
inline bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
  return IntersectRect(&Dst, &A, &B);
}
inline bool UnionRect(TRect& Dst, const TRect& A, const TRect& B) {
  return UnionRect(&Dst, &A, &B);
}
inline void OffsetRect(TRect& R, int DX, int DY) { OffsetRect(&R, DX, DY); }
inline void InflateRect(TRect& R, int DX, int DY) { InflateRect(&R, DX, DY); }
inline int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  int64_t p = int64_t(A) * B;
  int64_t h = (C < 0 ? -C : C) / 2;
  return int(((p < 0) != (C < 0)) ? (p - ((p < 0) ? h : -h)) / C : (p + ((p < 0) ? -h : h)) / C);
}

// ---------------------------------------------------------------------------------------------
// Handles: an index into the layer's table plus a generation count, so a handle used after its
// object was deleted is recognised instead of reaching a recycled object. 0 is "no handle".
struct HGDIOBJ {
  uint32_t Id = 0;
  constexpr HGDIOBJ() = default;
  constexpr HGDIOBJ(std::nullptr_t) {}
  constexpr explicit HGDIOBJ(uint32_t V) : Id(V) {}
  constexpr explicit operator bool() const { return Id != 0; }
  constexpr bool operator==(const HGDIOBJ& o) const { return Id == o.Id; }
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
};

// A GDI object handle of one kind: converts to HGDIOBJ freely, back only explicitly.
template <int Kind> struct TGdiHandle : HGDIOBJ {
  constexpr TGdiHandle() = default;
  constexpr TGdiHandle(std::nullptr_t) {}
  constexpr explicit TGdiHandle(HGDIOBJ H) : HGDIOBJ(H) {}
  constexpr bool operator==(const TGdiHandle& o) const { return Id == o.Id; }
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
};

enum : int {
  OBJ_PEN = 1,
  OBJ_BRUSH = 2,
  OBJ_DC = 3,
  OBJ_PAL = 5,
  OBJ_FONT = 6,
  OBJ_BITMAP = 7,
  OBJ_REGION = 8,
  OBJ_MEMDC = 10
};
using HPEN = TGdiHandle<OBJ_PEN>;
using HBRUSH = TGdiHandle<OBJ_BRUSH>;
using HFONT = TGdiHandle<OBJ_FONT>;
using HBITMAP = TGdiHandle<OBJ_BITMAP>;
using HRGN = TGdiHandle<OBJ_REGION>;
using HPALETTE = TGdiHandle<OBJ_PAL>;

struct HDC {
  uint32_t Id = 0;
  constexpr HDC() = default;
  constexpr HDC(std::nullptr_t) {}
  constexpr explicit HDC(uint32_t V) : Id(V) {}
  constexpr explicit operator bool() const { return Id != 0; }
  constexpr bool operator==(const HDC& o) const { return Id == o.Id; }
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
};

struct HICON {
  uint32_t Id = 0;
  constexpr HICON() = default;
  constexpr HICON(std::nullptr_t) {}
  constexpr explicit HICON(uint32_t V) : Id(V) {}
  constexpr explicit operator bool() const { return Id != 0; }
  constexpr bool operator==(const HICON& o) const { return Id == o.Id; }
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
};
using HCURSOR = HICON;

// ---------------------------------------------------------------------------------------------
// Colours. COLORREF is 0x00BBGGRR. TColor adds 0xFF0000nn (system colour nn), clNone and
// clDefault.
using COLORREF = DWORD;
using UINT = uint32_t;
using TColor = Integer;

constexpr COLORREF RGB(Byte R, Byte G, Byte B) {
  return COLORREF(R) | (COLORREF(G) << 8) | (COLORREF(B) << 16);
}
constexpr Byte GetRValue(COLORREF C) { return Byte(C); }
constexpr Byte GetGValue(COLORREF C) { return Byte(C >> 8); }
constexpr Byte GetBValue(COLORREF C) { return Byte(C >> 16); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
  COLOR_3DFACE = COLOR_BTNFACE,
  COLOR_3DSHADOW = COLOR_BTNSHADOW,
  COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_DESKTOP = COLOR_BACKGROUND,
};
constexpr int SysColorCount = 31;

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor SysColor(int Index) { return TColor(0xFF000000u | unsigned(Index)); }

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR), clBackground = SysColor(COLOR_BACKGROUND),
                 clActiveCaption = SysColor(COLOR_ACTIVECAPTION),
                 clInactiveCaption = SysColor(COLOR_INACTIVECAPTION), clMenu = SysColor(COLOR_MENU),
                 clWindow = SysColor(COLOR_WINDOW), clWindowFrame = SysColor(COLOR_WINDOWFRAME),
                 clMenuText = SysColor(COLOR_MENUTEXT), clWindowText = SysColor(COLOR_WINDOWTEXT),
                 clCaptionText = SysColor(COLOR_CAPTIONTEXT),
                 clActiveBorder = SysColor(COLOR_ACTIVEBORDER),
                 clInactiveBorder = SysColor(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SysColor(COLOR_APPWORKSPACE),
                 clHighlight = SysColor(COLOR_HIGHLIGHT),
                 clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT),
                 clBtnFace = SysColor(COLOR_BTNFACE), clBtnShadow = SysColor(COLOR_BTNSHADOW),
                 clGrayText = SysColor(COLOR_GRAYTEXT), clBtnText = SysColor(COLOR_BTNTEXT),
                 clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT),
                 cl3DDkShadow = SysColor(COLOR_3DDKSHADOW), cl3DLight = SysColor(COLOR_3DLIGHT),
                 clInfoText = SysColor(COLOR_INFOTEXT), clInfoBk = SysColor(COLOR_INFOBK),
                 clHotLight = SysColor(COLOR_HOTLIGHT),
                 clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION),
                 clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION),
                 clMenuHighlight = SysColor(COLOR_MENUHILIGHT), clMenuBar = SysColor(COLOR_MENUBAR);

// Colour identifiers: the cl* names (basic, named and system colours, clNone, clDefault), case
// ignored. ColorToString gives the name or "$00BBGGRR"; StringToColor takes a name or an
// integer (decimal, '$' or "0x" hexadecimal) and raises EConvertError for anything else.
// Published colour properties use ColorTypeInfo ("TColor"), whose stored form is the name
// where one exists; hexadecimal values fill the unsigned 32 bits. (GraphicsColors.cpp)
struct TTypeInfo;
bool ColorToIdent(Integer Color, AnsiString& Ident);
bool IdentToColor(const AnsiString& Ident, Integer& Color);
AnsiString ColorToString(TColor Color);
TColor StringToColor(const AnsiString& S);
const TTypeInfo* ColorTypeInfo();

// The RGB value of a colour; system colours are looked up in the current scheme. clNone and
// clDefault have no RGB value: they come back as they are (callers test for them first).
COLORREF ColorToRGB(TColor Color);
COLORREF GetSysColor(int Index);
