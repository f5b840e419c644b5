#pragma once
// Small routines of the printing library: page-number formats, page-range parsing, captions and
// strings, published properties and limits. The report engine and the printing dialogs call
// them directly.
//
// Other names the preview, the dialogs and the grid report link use for members of the report
// engine; the engine keeps the names on the right:
//
//   FormatDateFormatList      FormatDates                  (dxHFFunctions.h)
//   FormatTimeFormatList      FormatTimes                  (dxHFFunctions.h)
//   ExpandHFFunctions         ExpandHFText                 (dxHFFunctions.h)
//   check glyph size          CheckGlyphWidth/Height()     (dxPSGlbl.h)
//   preview window registry   RegisterPreviewWindowClass   (dxPSUIHooks.h)
//   RegisterReportLinkClass   the link registry, with the report links
//   BeginDefineStyle          the style manager, with the print styles

#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/GlobalMemory.h"

class Variant;
class TStrings;
class TFont;
class TBrush;

// The most pages a range given without a page count expands to: "1-999999999" must not make a
// list of a billion numbers. A range's end beyond the bound is cut to it.
constexpr int dxMaxPageRangePages = 100000;

// Roman numerals 1..3999; "" for anything else.
AnsiString IntToRoman(int Value, bool Upper);
// The value of a Roman numeral written wholly in the chosen case; -1 when characters are left
// over or the value exceeds 3999. "" reads as 0.
int RomanToInt(const AnsiString& Text, bool Upper);
// 1 "a", 26 "z", 27 "aa", 52 "zz", 53 "aaa"; "" for 0 or less.
AnsiString IntToLetters(int Value, bool Upper);
// The inverse of IntToLetters; -1 for an empty text, a character outside the chosen alphabet,
// or a text of different letters ("abc").
int LettersToInt(const AnsiString& Text, bool Upper);

// Page-range text such as "1,3,5-7" into a zero-based variant array of page numbers; Pages is
// Unassigned for a text without anything but blanks. Blanks and tabs are ignored, empty items
// skipped, an item "a-b-c" adds nothing. b < a, a non-number, or a first page of 0 raise
// EConvertError (Pages is cleared first). With PageCount >= 0 a range stops at PageCount;
// otherwise at dxMaxPageRangePages.
void ParsePageRanges(const AnsiString& Text, Variant& Pages, int PageCount = -1);

AnsiString RemoveAccelChars(const AnsiString& Text);
AnsiString AddEndEllipsis(const AnsiString& Text);
AnsiString RemoveEndEllipsis(const AnsiString& Text);
// Every occurrence of Pattern replaced; the search goes on after the inserted text, so a
// replacement that holds the pattern is not replaced again. An empty pattern changes nothing.
AnsiString ReplaceSubStr(const AnsiString& Text, const AnsiString& Pattern,
                         const AnsiString& Replacement);
AnsiString RemoveChars(const AnsiString& Text, const AnsiString& Chars);
// Appends to Strings the non-empty parts of Text between separators.
void SplitString(const AnsiString& Text, char Separator, TStrings* Strings);
bool HasAnyChar(const AnsiString& Text, const AnsiString& Chars);
// The trimmed text is not empty and holds none of <>"[]|.
bool IsValidFileName(const AnsiString& Text);
AnsiString RemoveClassNamePrefix(const AnsiString& ClassName);
AnsiString DupChar(char Ch, int Count);

// "10 pt. Tahoma  [Bold Italic]": size, "pt.", name, then the set styles in brackets (bold,
// italic, underline, strike-out). "" for null.
AnsiString FormatFontInfo(TFont* Font);
// Both null are equal, one null is not; else colour, name (case-sensitive), pitch, style and
// size must match.
bool AreFontsEqual(TFont* A, TFont* B);
// The same null rules; colour and style.
bool AreBrushesEqual(TBrush* A, TBrush* B);
// The colour (system colours resolved) with the amounts added to its channels, each capped at
// 255.
TColor LightenColor(TColor Color, int R, int G, int B);

// The nearest colour the screen can show.
TColor GetNearestScreenColor(TColor Color);
// The platform presents itself as Windows NT 6.0.
bool IsWin32VersionAtLeast(int Major, int Minor);

// The context's technology is a raster display, or a raster printer.
bool IsScreenDC(HDC DC);
bool IsPrinterDC(HDC DC);
// The context records a metafile; always false here, where no metafile contexts are made.
bool IsMetafileDC(HDC DC);

class TBitmap;
class TIcon;
class TGraphic;
struct RGNDATAHEADER;
// Same size and the same 24-bit device-independent pixels (the same picture however the two
// store it); false for null.
bool AreBitmapBitsEqual(TBitmap* Bitmap, TGraphic* Graphic);
// A new bitmap of Width x Height in the button face colour with the symbol font's glyph of
// FontSize points centred on it in the button text colour: "5" (an up arrow) for kind 0, "6" (a
// down arrow) for kind 1. The caller owns it.
TBitmap* CreateGlyphBitmap(int Kind, int Width, int Height, int FontSize);
// A new icon of the bitmap, its transparent colour left out. The caller owns it; null for a
// null or empty bitmap.
TIcon* CreateIconFromBitmap(TBitmap* Bitmap);
// The same from a bitmap resource of the program; null when there is no such resource.
TIcon* CreateIconFromBitmapResource(const AnsiString& ResName);
// The bitmap drawn into R (stretched to it) with its transparent colour replaced by the brush,
// made in a memory context and then copied.
void DrawTransparentBitmap(HDC DC, HBRUSH Brush, const TRect& R, TBitmap* Bitmap);
// The rectangles of a region, in its own order, and their count; the region's header when
// Header is given. 0 and no rectangles for an empty or invalid region.
int GetRegionRects(HRGN Region, std::vector<TRect>& Rects, RGNDATAHEADER* Header = nullptr);
// A new zeroed movable block of the same size with the same bytes; null for a null or unknown
// handle or when the block cannot be had.
HGLOBAL CopyGlobalMemory(HGLOBAL Mem);
// The part of the primary monitor that windows may take (less the panels on its edges).
void GetDesktopWorkArea(TRect& R);
// MulDiv on each coordinate.
TRect ScaleRect(const TRect& R, int HorzNum, int HorzDenom, int VertNum, int VertDenom);
TPoint ScalePoint(const TPoint& P, int Num, int Denom);

int GetMinInt(int A, int B);
int GetMaxInt(int A, int B);
// Value limited to Min..Max; unchanged when Max < Min.
int MinMax(int Value, int Min, int Max);

// String lists in the registry (under the current user). Loading clears Strings and takes every
// string value of Key when the key opens; saving deletes the key and writes each line as a
// string value named by its index ("0", "1", ...). Registry failures are ignored (settings that
// cannot be stored are not worth stopping a print for); other errors pass.
void LoadStringsFromRegistry(const AnsiString& Key, TStrings* Strings);
void SaveStringsToRegistry(const AnsiString& Key, TStrings* Strings);

// A published property of that name exists (case-insensitive).
bool HasPublishedProperty(TClass Class, const AnsiString& Name);
// Sets a published property by its kind (float, string, variant, ordinal); nothing when the
// object has no such property or the kind is another one.
void SetPublishedPropValue(TObject* Object, const AnsiString& Name, const Variant& Value);

// The column widths of a list view under Key + "\" + its name + "\ColumnWidths", one integer
// value "Column<i>" per column. Loading sets only the columns that have a value; saving deletes
// the key first and writes every column. Registry failures are ignored; other errors pass.
class TCustomListView;
void LoadListViewColumnWidths(TCustomListView* ListView, const AnsiString& Key);
void SaveListViewColumnWidths(TCustomListView* ListView, const AnsiString& Key);

// Messages titled with the application's title, after the signal sound of their kind: an error
// and a warning with OK, a question with Yes and No (true on Yes).
void MessageError(const AnsiString& Text);
void MessageWarning(const AnsiString& Text);
bool MessageQuestion(const AnsiString& Text);

// The font's description (FormatFontInfo) written into an edit box in the font's colour, or in
// the window text colour where the font's colour is the box's own.
class TCustomEdit;
void ShowFontInfo(TFont* Font, TCustomEdit* Edit);

// The data pointers of a list view's selected items added to List, in the items' order; and the
// items whose data pointers List holds selected (the others left as they are).
class TList;
void GetListViewSelection(TCustomListView* ListView, TList* List);
void SetListViewSelection(TCustomListView* ListView, TList* List);

// Buttons[0..LastIndex] placed from Right leftwards in array order on the row at Top, Gap apart;
// hidden buttons take no place (they keep their position).
class TControl;
void ArrangeDialogButtons(TControl* const* Buttons, int LastIndex, int Gap, int Top, int Right);
