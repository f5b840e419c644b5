/*
 * Sets out the calls, constants and plain structs of a handle-based drawing API. A caller makes a
 * DC, pens, brushes, fonts and bitmaps, selects objects into the DC and sets its colours and
 * modes, and later primitives draw with that state. Some calls, such as FillRect and FrameRgn,
 * take their brush as an argument instead. The structs carry descriptions both ways: the
 * Create...Indirect calls read them, while GetObject and GetTextMetrics fill them. State stays in
 * the DC between calls, so code that borrows one should bracket its changes with SaveDC and
 * RestoreDC or put the old objects back.
 */
#pragma once
// The Windows-style drawing API: device contexts with their whole state, pens, brushes, fonts,
// bitmaps and regions as reference-counted objects behind typed handles, the primitives with the
// GDI pixel rules, text output and measuring, regions and clipping, system colours and metrics.
//
// Coordinates: logical coordinates go through the map mode to device coordinates; device
// coordinates of a DC are relative to its origin on the surface (a window DC's origin is the
// window's client area). Clipping is the DC's clip region (device coordinates) intersected with
// its visible region.

#include <vector>

#include "platform/gdi/GdiTypes.h"

// ---------------------------------------------------------------------------------------------
// Constants
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// The order matters: each value minus 1 is a truth table with bit index pen*2 + destination.
// R2_XORPEN is 7, and 6 is binary 0110, so the result is set for (pen 0, dest 1) and (pen 1, dest
// 0).
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN,
  R2_MASKNOTPEN,
  R2_NOTCOPYPEN,
  R2_MASKPENNOT,
  R2_NOT,
  R2_XORPEN,
  R2_NOTMASKPEN,
  R2_MASKPEN,
  R2_NOTXORPEN,
  R2_NOP,
  R2_MERGENOTPEN,
  R2_COPYPEN,
  R2_MERGEPENNOT,
  R2_MERGEPEN,
  R2_WHITE
};
// Bits 16 to 23 hold the truth table, with bit index pattern*4 + source*2 + destination. SRCAND
// has 0x88, bits 3 and 7, so both source and destination must be set; PATCOPY has 0xF0, bits 4 to
// 7, so only the pattern counts.
enum : DWORD {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062
};
// The members are not independent bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
// contains TA_BOTTOM (8). Mask with 6 or 24 and compare the result; testing TA_RIGHT alone is also
// true for centred text.
enum : UINT {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  TA_RTLREADING = 256
};
enum : int {
  MM_TEXT = 1,
  MM_LOMETRIC,
  MM_HIMETRIC,
  MM_LOENGLISH,
  MM_HIENGLISH,
  MM_TWIPS,
  MM_ISOTROPIC,
  MM_ANISOTROPIC
};
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6
};
// BS_NULL and BS_HOLLOW are one value, so a switch can have a case for only one of them.
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };
enum : int {
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_HEAVY = 900
};
enum : int {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  TURKISH_CHARSET = 162,
  OEM_CHARSET = 255
};
// These values go in the low two bits of lfPitchAndFamily. They don't match the TMPF_ bits
// reported in tmPitchAndFamily.
enum : int { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
// The indexes have gaps: 9 to 12 and 14 to 16 have no name here, so a table indexed by these
// values needs 18 slots and a check for the holes.
enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH,
  GRAY_BRUSH,
  DKGRAY_BRUSH,
  BLACK_BRUSH,
  NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN,
  NULL_PEN,
  SYSTEM_FONT = 13,
  DEFAULT_GUI_FONT = 17
};
// NULLREGION is a success whose result is empty. Test for failure against ERROR, not by comparing
// with NULLREGION.
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int { RGN_AND = 1, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };
enum : int {
  DRIVERVERSION = 0,
  TECHNOLOGY = 2,
  HORZSIZE = 4,
  VERTSIZE = 6,
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113
};
enum : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2 };
enum : UINT { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// DT_TOP and DT_LEFT are 0, so they can't be tested with &; they apply when no other alignment bit
// is set.
enum : UINT {
  DT_TOP = 0,
  DT_LEFT = 0,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  // In Windows this flag makes bits 8 to 15 of the format the tab width, and those bits are also
  // flags from DT_NOCLIP to DT_END_ELLIPSIS. A width of 4 gives 0x400, the same bit as
  // DT_CALCRECT.
  DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000,
  DT_EDITCONTROL = 0x2000,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
  DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000,
  DT_WORD_ELLIPSIS = 0x40000,
  DT_HIDEPREFIX = 0x100000,
  DT_PREFIXONLY = 0x200000
};
// The BDR_ and EDGE_ values are for the Edge argument of DrawEdge. An edge joins one outer and one
// inner line: EDGE_ETCHED is 2 | 4 = 6, sunken outside and raised inside.
enum : UINT {
  BDR_RAISEDOUTER = 1,
  BDR_SUNKENOUTER = 2,
  BDR_RAISEDINNER = 4,
  BDR_SUNKENINNER = 8,
  BDR_OUTER = 3,
  BDR_INNER = 12,
  BDR_RAISED = 5,
  BDR_SUNKEN = 10,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
  // From here on the values belong to the Flags argument and reuse the numbers above: BF_LEFT
  // equals BDR_RAISEDOUTER, so swapping the two arguments still compiles.
  BF_LEFT = 1,
  BF_TOP = 2,
  BF_RIGHT = 4,
  BF_BOTTOM = 8,
  BF_TOPLEFT = 3,
  BF_TOPRIGHT = 6,
  BF_BOTTOMLEFT = 9,
  BF_BOTTOMRIGHT = 12,
  BF_RECT = 15,
  BF_DIAGONAL = 0x10,
  BF_MIDDLE = 0x800,
  BF_SOFT = 0x1000,
  BF_ADJUST = 0x2000,
  BF_FLAT = 0x4000,
  BF_MONO = 0x8000
};
// The low DFCS_ values mean something only together with their DFC_ type: 1 is the minimise button
// for DFC_CAPTION but a check mark for DFC_MENU.
enum : UINT {
  DFC_CAPTION = 1,
  DFC_MENU = 2,
  DFC_SCROLL = 3,
  DFC_BUTTON = 4,
  DFCS_CAPTIONCLOSE = 0,
  DFCS_CAPTIONMIN = 1,
  DFCS_CAPTIONMAX = 2,
  DFCS_CAPTIONRESTORE = 3,
  DFCS_CAPTIONHELP = 4,
  DFCS_MENUARROW = 0,
  DFCS_MENUCHECK = 1,
  DFCS_MENUBULLET = 2,
  DFCS_SCROLLUP = 0,
  DFCS_SCROLLDOWN = 1,
  DFCS_SCROLLLEFT = 2,
  DFCS_SCROLLRIGHT = 3,
  DFCS_SCROLLCOMBOBOX = 5,
  DFCS_SCROLLSIZEGRIP = 8,
  DFCS_SCROLLSIZEGRIPRIGHT = 0x10,
  DFCS_BUTTONCHECK = 0,
  DFCS_BUTTONRADIOIMAGE = 1,
  DFCS_BUTTONRADIOMASK = 2,
  DFCS_BUTTONRADIO = 4,
  DFCS_BUTTON3STATE = 8,
  DFCS_BUTTONPUSH = 0x10,
  // From here up the values are single bits that can be combined with the low part of the state.
  DFCS_INACTIVE = 0x100,
  DFCS_PUSHED = 0x200,
  DFCS_CHECKED = 0x400,
  DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000,
  DFCS_ADJUSTRECT = 0x2000,
  DFCS_FLAT = 0x4000,
  DFCS_MONO = 0x8000
};
enum : int { OBM_CHECKBOXES = 32759 };

struct LOGFONT {
  // By GDI convention a negative lfHeight asks for a character height and a positive one for a
  // cell height, which includes the internal leading. Zero asks for a default size.
  Integer lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = FW_NORMAL;
  Byte lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = DEFAULT_CHARSET;
  Byte lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  // Holds at most 31 characters, as the terminating zero takes the last place.
  char lfFaceName[32] = {};
};
using LOGFONTA = LOGFONT;

struct LOGPEN {
  int lopnStyle = PS_SOLID;
  // A point, though GDI reads only its x as the pen width.
  TPoint lopnWidth;
  COLORREF lopnColor = 0;
};
struct LOGBRUSH {
  int lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  // Its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN. This
  // is why it is pointer-sized.
  intptr_t lbHatch = 0;
};

// In the Windows convention TMPF_FIXED_PITCH is reversed: the bit is set for a variable-pitch font
// and clear for a fixed-pitch one.
enum : Byte { TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8 };
struct TEXTMETRIC {
  Integer tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth,
      tmMaxCharWidth, tmWeight, tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
  // Plain char can be signed, and then bytes from 128 up compare as negative. Convert to unsigned
  // char before testing a range.
  char tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  Byte tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};
using TTextMetric = TEXTMETRIC;

struct DRAWTEXTPARAMS {
  UINT cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0, iLeftMargin = 0, iRightMargin = 0;
  // An output, unlike the margins and tab length: the number of characters DrawTextEx processed.
  UINT uiLengthDrawn = 0;
};

struct BITMAP {
  Integer bmType, bmWidth, bmHeight, bmWidthBytes;
  Word bmPlanes, bmBitsPixel;
  void* bmBits;
};

// The defaults describe uncompressed 32-bit pixels. DIB rows are padded to 4 bytes: 5 pixels at 24
// bits are 120 bits, so (120 + 31) / 32 * 4 = 16 bytes, of which 15 hold pixels.
struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  Integer biWidth = 0, biHeight = 0; // negative height: top row first
  Word biPlanes = 1, biBitCount = 32;
  DWORD biCompression = 0, biSizeImage = 0;
  Integer biXPelsPerMeter = 0, biYPelsPerMeter = 0;
  DWORD biClrUsed = 0, biClrImportant = 0;
};
// Blue comes first, whereas a COLORREF has red in its lowest byte, so the two can't be copied into
// each other as a whole.
struct RGBQUAD {
  Byte rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a palette of variable length. sizeof(BITMAPINFO) has room for one entry, so a full
  // 4-bit palette needs the header plus 16 entries.
  RGBQUAD bmiColors[1];
};
// The two zeros are unrelated: DIB_RGB_COLORS is for the Usage argument, BI_RGB for biCompression.
enum : UINT { DIB_RGB_COLORS = 0, BI_RGB = 0 };

struct RGNDATAHEADER {
  DWORD dwSize, iType, nCount, nRgnSize;
  TRect rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  // The first of rdh.nCount rectangles. Data for three needs sizeof(RGNDATAHEADER) + 3 *
  // sizeof(TRect) bytes, not sizeof(RGNDATA).
  TRect Buffer[1];
};

// ---------------------------------------------------------------------------------------------
// Device contexts
HDC CreateCompatibleDC(HDC DC); // a memory DC holding a 1x1 monochrome bitmap until one is selected
BOOL DeleteDC(HDC DC);
// Returns the saved level for RestoreDC. After levels 1, 2 and 3, restoring -1 is the same as
// restoring 3, while restoring 2 also discards level 3.
int SaveDC(HDC DC);
BOOL RestoreDC(HDC DC, int Saved); // Saved < 0: relative to the top of the stack
// Returns the object that was replaced; keep it so that it can be selected back when drawing is
// done.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj);
HGDIOBJ GetCurrentObject(HDC DC, int Kind);
BOOL DeleteObject(HGDIOBJ Obj);
HGDIOBJ GetStockObject(int Index);
int GetObjectType(HGDIOBJ Obj);
int GetObject(HGDIOBJ Obj, int Size, void* Buffer); // LOGPEN, LOGBRUSH, LOGFONT, BITMAP
BOOL IsValidDC(HDC DC);
bool IsValidGdiObject(HGDIOBJ Obj);

COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
int SetBkMode(HDC DC, int Mode);
int GetBkMode(HDC DC);
int SetROP2(HDC DC, int Rop);
int GetROP2(HDC DC);
UINT SetTextAlign(HDC DC, UINT Align);
UINT GetTextAlign(HDC DC);
BOOL SetBrushOrgEx(HDC DC, int X, int Y, TPoint* Old);
BOOL GetBrushOrgEx(HDC DC, TPoint* Org);
int SetStretchBltMode(HDC DC, int Mode);
int GetStretchBltMode(HDC DC);
int SetPolyFillMode(HDC DC, int Mode);
int GetPolyFillMode(HDC DC);
// Measure the line first, then spread the spare width over its break characters, then draw. Set
// both values back to 0 afterwards, or the next text is widened and mismeasured too.
BOOL SetTextJustification(HDC DC, int BreakExtra, int BreakCount);
int SetTextCharacterExtra(HDC DC, int Extra);

// Set the mode before the extents: GDI ignores extent changes except in MM_ISOTROPIC and
// MM_ANISOTROPIC. For MM_ISOTROPIC set the window extent before the viewport extent.
int SetMapMode(HDC DC, int Mode);
int GetMapMode(HDC DC);
BOOL SetWindowOrgEx(HDC DC, int X, int Y, TPoint* Old);
BOOL GetWindowOrgEx(HDC DC, TPoint* P);
BOOL SetWindowExtEx(HDC DC, int X, int Y, TSize* Old);
BOOL GetWindowExtEx(HDC DC, TSize* S);
BOOL SetViewportOrgEx(HDC DC, int X, int Y, TPoint* Old);
BOOL GetViewportOrgEx(HDC DC, TPoint* P);
BOOL SetViewportExtEx(HDC DC, int X, int Y, TSize* Old);
BOOL GetViewportExtEx(HDC DC, TSize* S);
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, TPoint* Old);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, TPoint* Old);
// Converts in place: (logical - window origin) * viewport extent / window extent + viewport
// origin. With window origin 10 and extent 100, viewport origin 5 and extent 200, 60 becomes 50 *
// 200 / 100 + 5 = 105. DPtoLP turns 105 back into 60.
BOOL LPtoDP(HDC DC, TPoint* Points, int Count);
BOOL DPtoLP(HDC DC, TPoint* Points, int Count);
int GetDeviceCaps(HDC DC, int Index);

// ---------------------------------------------------------------------------------------------
// Objects
HPEN CreatePen(int Style, int Width, COLORREF Color);
HPEN CreatePenIndirect(const LOGPEN* Pen);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
HBRUSH CreatePatternBrush(HBITMAP Bitmap); // the whole bitmap; monochrome: text/bk colours
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush);
HFONT CreateFontIndirect(const LOGFONT* Font);
HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, const char* Face);
// Takes its format from the bitmap in DC. A new memory DC holds a monochrome one, so pass the
// window's or screen's DC to get colour.
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// Rows in Bits are padded to 2 bytes: 17 monochrome pixels need 3 bytes but take 4.
HBITMAP CreateBitmap(int Width, int Height, int Planes, int BitsPerPixel, const void* Bits);
HBITMAP LoadBitmap(int Instance, int Id); // OBM_CHECKBOXES
BOOL GetBitmapDimensionEx(HBITMAP Bitmap, TSize* Size);
// Device-independent pixels. GetDIBits writes 24- or 32-bit rows (bottom-up unless biHeight is
// negative); with Bits null it only fills in the header. SetDIBits reads 1, 4, 8, 16, 24 and 32
// bits per pixel with the palette that follows the header in Info. Both return the rows copied.
int GetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage);
int SetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage);

// ---------------------------------------------------------------------------------------------
// Primitives (logical coordinates)
int FillRect(HDC DC, const TRect* R, HBRUSH Brush);
// Fills Rects one after another with Brush, as FillRect fills each; the DC and the brush are
// looked up once for them all (a band's cell borders on a window's surface). 0 without a DC.
int FillRects(HDC DC, const TRect* Rects, int Count, HBRUSH Brush);
int FrameRect(HDC DC, const TRect* R, HBRUSH Brush);
BOOL InvertRect(HDC DC, const TRect* R);
BOOL PatBlt(HDC DC, int X, int Y, int W, int H, DWORD Rop);
// The right and bottom edges are exclusive in GDI: 0, 0, 10, 10 reaches pixel 9 in device units.
BOOL Rectangle(HDC DC, int L, int T, int R, int B);
// W and H are the full width and height of the corner ellipse, so the corner radii are half of
// them.
BOOL RoundRect(HDC DC, int L, int T, int R, int B, int W, int H);
BOOL Ellipse(HDC DC, int L, int T, int R, int B);
// The two points only give directions from the centre, so they need not lie on the ellipse. Pie
// and Chord use them the same way.
BOOL Arc(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2);
BOOL Pie(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2);
BOOL Chord(HDC DC, int L, int T, int R, int B, int X1, int Y1, int X2, int Y2);
BOOL MoveToEx(HDC DC, int X, int Y, TPoint* Old);
BOOL GetCurrentPositionEx(HDC DC, TPoint* P);
// Draws from the current position up to but not including X, Y, then makes X, Y the current
// position, so joined lines don't draw a shared pixel twice.
BOOL LineTo(HDC DC, int X, int Y);
BOOL Polyline(HDC DC, const TPoint* Points, int Count);
// Points holds the lines one after another: counts of 3 and 2 use points 0 to 2 and 3 to 4. It
// must hold the sum of the counts.
BOOL PolyPolyline(HDC DC, const TPoint* Points, const DWORD* Counts, DWORD Polys);
BOOL Polygon(HDC DC, const TPoint* Points, int Count);
BOOL PolyPolygon(HDC DC, const TPoint* Points, const int* Counts, int Polys);
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color);
COLORREF GetPixel(HDC DC, int X, int Y); // CLR_INVALID outside the surface or the clip
BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush);
BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, int W, int H);
BOOL PaintRgn(HDC DC, HRGN Rgn);
BOOL InvertRgn(HDC DC, HRGN Rgn);
BOOL BitBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop);
BOOL StretchBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH,
                DWORD Rop);
BOOL TransparentBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH,
                    COLORREF Transparent);
// Drawn by XOR, so a second call with the same rectangle removes it. Calls must be paired, with no
// repainting in between.
BOOL DrawFocusRect(HDC DC, const TRect* R);
// R is writable because BF_ADJUST shrinks it to the inside. EDGE_RAISED with BF_RECT takes 2 from
// each side: 0, 0, 20, 10 becomes 2, 2, 18, 8.
BOOL DrawEdge(HDC DC, TRect* R, UINT Edge, UINT Flags);
BOOL DrawFrameControl(HDC DC, TRect* R, UINT Type, UINT State);
BOOL DrawIcon(HDC DC, int X, int Y, HICON Icon);
BOOL DrawIconEx(HDC DC, int X, int Y, HICON Icon, int W, int H, UINT Step, HBRUSH Flicker,
                UINT Flags);
BOOL DestroyIcon(HICON Icon);

// ---------------------------------------------------------------------------------------------
// Text (Windows-1254 bytes)
BOOL TextOut(HDC DC, int X, int Y, const char* Text, int Count);
// Dx gives the advance of each character, so it needs Count entries. With ETO_OPAQUE the rectangle
// is filled even when Count is 0.
BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const TRect* R, const char* Text, int Count,
                const int* Dx);
long TabbedTextOut(HDC DC, int X, int Y, const char* Text, int Count, int TabCount,
                   const int* TabStops, int TabOrigin);
// Packs the height in the high word and the width in the low word: 80 wide and 16 high is
// 0x00100050.
DWORD GetTabbedTextExtent(HDC DC, const char* Text, int Count, int TabCount, const int* TabStops);
BOOL GetTextExtentPoint32(HDC DC, const char* Text, int Count, TSize* Size);
inline BOOL GetTextExtentPoint(HDC DC, const char* Text, int Count, TSize* Size) {
  return GetTextExtentPoint32(DC, Text, Count, Size);
}
// Dx receives running totals here, not single advances as in ExtTextOut. For advances 6, 7 and 8
// the totals are 6, 13 and 21, so a MaxExtent of 14 gives a Fit of 2. Size still measures the
// whole text.
BOOL GetTextExtentExPoint(HDC DC, const char* Text, int Count, int MaxExtent, int* Fit, int* Dx,
                          TSize* Size);
BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Metrics);
// Widths needs Last - First + 1 entries, as both ends are included: 65 to 90 takes 26.
BOOL GetCharWidth32(HDC DC, unsigned First, unsigned Last, int* Widths);
int GetTextFace(HDC DC, int Count, char* Face);
// The face names this layer realises with a metric-compatible installed face, as written on
// Windows ("Arial", "Courier New" ...), in alphabetical order.
std::vector<AnsiString> GetFontFaceNames();
int DrawText(HDC DC, const char* Text, int Count, TRect* R, UINT Format);
// Text is writable because DT_MODIFYSTRING stores the shortened text back; GDI may add up to four
// characters, so leave room for them.
int DrawTextEx(HDC DC, char* Text, int Count, TRect* R, UINT Format, DRAWTEXTPARAMS* Params);

// ---------------------------------------------------------------------------------------------
// Regions and clipping
HRGN CreateRectRgn(int L, int T, int R, int B);
HRGN CreateRectRgnIndirect(const TRect* R);
HRGN CreateRoundRectRgn(int L, int T, int R, int B, int W, int H);
HRGN CreateEllipticRgn(int L, int T, int R, int B);
HRGN CreateEllipticRgnIndirect(const TRect* R);
HRGN CreatePolygonRgn(const TPoint* Points, int Count, int FillMode);
HRGN CreatePolyPolygonRgn(const TPoint* Points, const int* Counts, int Polys, int FillMode);
// Dst must already be a region, as the result replaces its contents. RGN_DIFF is A minus B, so the
// order counts; RGN_COPY uses only A.
int CombineRgn(HRGN Dst, HRGN A, HRGN B, int Mode);
int OffsetRgn(HRGN Rgn, int DX, int DY);
int GetRgnBox(HRGN Rgn, TRect* R);
BOOL EqualRgn(HRGN A, HRGN B);
BOOL PtInRegion(HRGN Rgn, int X, int Y);
BOOL RectInRegion(HRGN Rgn, const TRect* R);
BOOL SetRectRgn(HRGN Rgn, int L, int T, int R, int B);
// Bytes needed when Data is null or Size too small; otherwise fills Data and returns its size.
DWORD GetRegionData(HRGN Rgn, DWORD Size, RGNDATA* Data);
HRGN ExtCreateRegion(const void* Xform, DWORD Size, const RGNDATA* Data);

int SelectClipRgn(HDC DC, HRGN Rgn); // copies the region; null removes the clip
int ExtSelectClipRgn(HDC DC, HRGN Rgn, int Mode);
int GetClipRgn(HDC DC, HRGN Rgn); // 0: no clip region, 1: copied into Rgn, -1: error
int GetClipBox(HDC DC, TRect* R);
// Takes logical coordinates, whereas a region given to SelectClipRgn is in device coordinates. The
// clip can only shrink here.
int IntersectClipRect(HDC DC, int L, int T, int R, int B);
int ExcludeClipRect(HDC DC, int L, int T, int R, int B);
int OffsetClipRgn(HDC DC, int DX, int DY);
BOOL RectVisible(HDC DC, const TRect* R);
BOOL PtVisible(HDC DC, int X, int Y);
int GetRandomRgn(HDC DC, HRGN Rgn, int Which); // SYSRGN 4: the visible region

// ---------------------------------------------------------------------------------------------
// System colours and metrics
HBRUSH GetSysColorBrush(int Index);
// Changes the scheme and notifies the listeners (the windowing layer turns it into
// WM_SYSCOLORCHANGE for every top-level window).
BOOL SetSysColors(int Count, const int* Elements, const COLORREF* Values);
void ResetSysColors(); // back to the classic scheme (tests)
using TSysColorListener = void (*)(void* Data);
void AddSysColorListener(TSysColorListener Listener, void* Data);
// Takes both the function and Data, so pass the same pair as was added. Remove it before whatever
// Data points to is freed.
void RemoveSysColorListener(TSysColorListener Listener, void* Data);
COLORREF GetNearestColor(HDC DC, COLORREF Color);
