/*
 * Helper routines for the report engine: page numbers as Roman numerals or letters and back,
 * page-range parsing, string editing, property setting, font, colour and bitmap handling, region
 * data, scaling and registry lists. They keep no state between calls, so no call order is needed.
 * The number writers and readers come in pairs that must agree on their notation, and the range
 * parser builds on the string splitter and character remover below it. Conversions report bad
 * input by an empty string or -1, while the range parser raises EConvertError. Bitmaps, icons and
 * memory blocks returned by the creating functions belong to the caller.
 */
#include "printing/engine/dxPSUtl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSRes.h"

namespace {

struct TRomanSymbol {
  int Value;
  const char* Lower;
  const char* Upper;
};

// Values must stay in descending order with the subtractive pairs in their places, because the
// writer takes the largest entry that still fits. With 900 missing, 900 would come out as "dcccc".
constexpr TRomanSymbol RomanSymbols[] = {
    {1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"},  {400, "cd", "CD"}, {100, "c", "C"},
    {90, "xc", "XC"}, {50, "l", "L"},    {40, "xl", "XL"}, {10, "x", "X"},    {9, "ix", "IX"},
    {5, "v", "V"},    {4, "iv", "IV"},   {1, "i", "I"}};

// The nine digit patterns of one decade, for reading: units, tens, hundreds.
constexpr const char* RomanDigits[3][9] = {
    {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"},
    {"x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"},
    {"c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"}};

// The largest number writable with at most three thousands signs; both directions use this limit.
constexpr int MaxRoman = 3999;

// C must be a lower-case letter, since the upper-case form is found by its distance from 'a'.
char ToCase(char C, bool Upper) { return Upper ? char(C - 'a' + 'A') : C; }

// A text that ends before the pattern does is a mismatch, so At may equal the text's size.
bool StartsWithCased(const AnsiString& Text, size_t At, const char* Lower, bool Upper) {
  for (size_t i = 0; Lower[i]; ++i)
    if (At + i >= Text.size() || Text[At + i] != ToCase(Lower[i], Upper)) return false;
  return true;
}

} // namespace

// Takes symbols greedily from the largest down: 1994 gives "m", "cm", "xc", "iv". Values outside 1
// to 3999 give an empty string.
AnsiString IntToRoman(int Value, bool Upper) {
  AnsiString result;
  if (Value <= 0 || Value > MaxRoman) return result;
  for (const TRomanSymbol& s : RomanSymbols)
    while (Value >= s.Value) {
      result += Upper ? s.Upper : s.Lower;
      Value -= s.Value;
    }
  return result;
}

// Reads the thousands first, then at most one digit pattern per decade, so "xiv" is 10 from the
// tens and 4 from the units. The case must match Upper. An empty text gives 0, not -1.
int RomanToInt(const AnsiString& Text, bool Upper) {
  size_t at = 0;
  int result = 0;
  const char m = Upper ? 'M' : 'm';
  while (at < Text.size() && Text[at] == m) {
    result += 1000;
    ++at;
  }
  for (int decade = 2, scale = 100; decade >= 0; --decade, scale /= 10) {
    // Digits are tried from 9 down so that a longer pattern wins over its own beginning: "viii"
    // before "v", and "iv" before "i". A decade without a match counts as zero.
    for (int digit = 9; digit >= 1; --digit) {
      const char* pattern = RomanDigits[decade][digit - 1];
      if (StartsWithCased(Text, at, pattern, Upper)) {
        result += digit * scale;
        at += std::strlen(pattern);
        break;
      }
    }
  }
  // Leftover characters mean the text is not a proper numeral: "iiii" matches "iii" and leaves one
  // "i", so it is refused.
  if (at != Text.size() || result > MaxRoman) return -1;
  return result;
}

// The letter repeats instead of counting in base 26: 1 is "a", 26 is "z", 27 is "aa" and 28 is
// "bb".
AnsiString IntToLetters(int Value, bool Upper) {
  if (Value <= 0) return AnsiString();
  int rem = Value % 26;
  int count = Value / 26 + (rem != 0 ? 1 : 0);
  // Multiples of 26 have remainder 0 but belong to the last letter: 52 gives count 2 and "z",
  // hence "zz".
  char letter = char((rem == 0 ? 26 : rem) - 1 + (Upper ? 'A' : 'a'));
  return AnsiString(size_t(count), letter);
}

// The reverse of IntToLetters: "bb" is 2 + 26 * 1 = 28. Empty text, mixed letters or the wrong
// case give -1.
int LettersToInt(const AnsiString& Text, bool Upper) {
  if (Text.empty()) return -1;
  const char first = Upper ? 'A' : 'a';
  char c = Text[0];
  if (c < first || c > first + 25) return -1;
  for (char other : Text)
    if (other != c) return -1;
  // Computed in 64 bits so that a very long text is seen to exceed the int range instead of
  // wrapping.
  Int64 value = Int64(c - first + 1) + Int64(26) * Int64(Text.size() - 1);
  return value > INT32_MAX ? -1 : int(value);
}

namespace {

int PageNumber(const AnsiString& Item) {
  int value = 0;
  if (!TryStrToInt(Item, value)) throw EConvertError("'" + Item + "' is not a valid integer value");
  return value;
}

} // namespace

// Turns "1,3,5-7" into an array of 1, 3, 5, 6, 7, keeping the order and duplicates as typed. Pages
// is reset first, so it stays unassigned when the text is empty or an exception leaves the
// function.
void ParsePageRanges(const AnsiString& Text, Variant& Pages, int PageCount) {
  Pages = Unassigned();
  AnsiString text = RemoveChars(Text, " \t");
  if (text.empty()) return;
  // A negative PageCount means no known count; the fixed maximum then bounds the ranges.
  const int limit = PageCount >= 0 ? PageCount : dxMaxPageRangePages;
  std::vector<Variant> pages;
  TStringList items, parts;
  SplitString(text, ',', &items);
  for (int i = 0; i < items.Count(); ++i) {
    AnsiString item = items[i];
    if (item.find('-') == AnsiString::npos) {
      pages.push_back(PageNumber(item));
      continue;
    }
    parts.Clear();
    SplitString(item, '-', &parts);
    // SplitString drops empty parts, so "5-" and "-5" yield one part and "1-2-3" yields three;
    // such items are skipped without an error.
    if (parts.Count() != 2) continue;
    int from = PageNumber(parts[0]), to = PageNumber(parts[1]);
    if (to < from)
      throw EConvertError("'" + item + "' is not a valid page range"); // caller's text as data
    // Clamped after the order check, so with 10 pages "8-20" gives 8, 9, 10 and "12-20" gives
    // nothing instead of an error. It also keeps a huge upper bound from filling memory.
    to = std::min(to, limit);
    for (int p = from; p <= to; ++p) pages.push_back(p);
  }
  if (!pages.empty() && pages.front().AsInteger() == 0)
    throw EConvertError("'0' is not a valid page number");
  if (!pages.empty()) Pages = VarArrayOf(pages);
}

AnsiString RemoveAccelChars(const AnsiString& Text) { return RemoveChars(Text, "&"); }

AnsiString AddEndEllipsis(const AnsiString& Text) { return Text + "..."; }

// Strips the whole run of trailing dots, not just three, so "etc." becomes "etc".
AnsiString RemoveEndEllipsis(const AnsiString& Text) {
  size_t end = Text.size();
  while (end > 0 && Text[end - 1] == '.') --end;
  return Text.substr(0, end);
}

AnsiString ReplaceSubStr(const AnsiString& Text, const AnsiString& Pattern,
                         const AnsiString& Replacement) {
  // An empty pattern would match at the same position forever.
  if (Pattern.empty()) return Text;
  AnsiString result;
  size_t from = 0;
  // The search goes on behind the match in the source text, so inserted replacements are not
  // searched again: "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t at; (at = Text.find(Pattern, from)) != AnsiString::npos; from = at + Pattern.size())
    result.append(Text, from, at - from).append(Replacement);
  return result.append(Text, from, AnsiString::npos);
}

AnsiString RemoveChars(const AnsiString& Text, const AnsiString& Chars) {
  AnsiString result;
  result.reserve(Text.size());
  for (char c : Text)
    if (Chars.find(c) == AnsiString::npos) result += c;
  return result;
}

// Adds the non-empty pieces to Strings without clearing it first, so a caller reusing a list must
// clear it. "a,,b" adds "a" and "b".
void SplitString(const AnsiString& Text, char Separator, TStrings* Strings) {
  size_t from = 0;
  while (from <= Text.size()) {
    size_t at = Text.find(Separator, from);
    if (at == AnsiString::npos) at = Text.size();
    if (at > from) Strings->Add(Text.substr(from, at - from));
    from = at + 1;
  }
}

bool HasAnyChar(const AnsiString& Text, const AnsiString& Chars) {
  return !Chars.empty() && Text.find_first_of(Chars) != AnsiString::npos;
}

bool IsValidFileName(const AnsiString& Text) {
  AnsiString name = Trim(Text);
  return !name.empty() && !HasAnyChar(name, "<>\"[]|");
}

AnsiString RemoveClassNamePrefix(const AnsiString& ClassName) {
  return !ClassName.empty() && ClassName[0] == 'T' ? ClassName.substr(1) : ClassName;
}

AnsiString DupChar(char Ch, int Count) { return Count > 0 ? AnsiString(size_t(Count), Ch) : ""; }

int GetMinInt(int A, int B) { return A < B ? A : B; }
int GetMaxInt(int A, int B) { return A > B ? A : B; }

int MinMax(int Value, int Min, int Max) {
  // An inverted range leaves the value unchanged.
  if (Max < Min) return Value;
  return Value < Min ? Min : Value > Max ? Max : Value;
}

bool HasPublishedProperty(TClass Class, const AnsiString& Name) {
  return Class && GetPropInfo(Class, Name) != nullptr;
}

// A null object, an unknown property or a kind not handled below is ignored silently. The
// property's kind, not the Variant's, decides the conversion.
void SetPublishedPropValue(TObject* Object, const AnsiString& Name, const Variant& Value) {
  if (!Object) return;
  PPropInfo info = GetPropInfo(Object, Name);
  if (!info) return;
  switch (info->Kind()) {
  case tkFloat: SetFloatProp(Object, info, Value.AsDouble()); break;
  case tkString:
  case tkLString:
  case tkWString: SetStrProp(Object, info, Value.AsString()); break;
  case tkInteger:
  case tkChar:
  case tkWChar:
  case tkEnumeration:
  case tkSet:
  case tkInt64: SetOrdProp(Object, info, Value.AsInt64()); break;
  default: break;
  }
}

AnsiString FormatFontInfo(TFont* Font) {
  if (!Font) return AnsiString();
  AnsiString result =
      IntToStr(Font->Size()) + " " + LoadResString(&sdxPt) + " " + Font->Name() + " ";
  TFontStyles style = Font->Style();
  if (style.Empty()) return result;
  const struct {
    TFontStyle Style;
    const TResStringRec* Name;
  } names[] = {{fsBold, &sdxBold},
               {fsItalic, &sdxItalic},
               {fsUnderline, &sdxUnderline},
               {fsStrikeOut, &sdxStrikeOut}};
  AnsiString styles;
  for (const auto& n : names)
    if (style.Contains(n.Style)) styles += (styles.empty() ? "" : " ") + LoadResString(n.Name);
  return result + " [" + styles + "]";
}

bool AreFontsEqual(TFont* A, TFont* B) {
  // Two nulls count as equal, one null as different.
  if (!A || !B) return A == B;
  return A->Color() == B->Color() && A->Name() == B->Name() && A->Pitch() == B->Pitch() &&
         A->Style() == B->Style() && A->Size() == B->Size();
}

bool AreBrushesEqual(TBrush* A, TBrush* B) {
  if (!A || !B) return A == B;
  return A->Color() == B->Color() && A->Style() == B->Style();
}

TColor LightenColor(TColor Color, int R, int G, int B) {
  // System colours must become real RGB values before their channels can be read.
  COLORREF c = ColorToRGB(Color);
  // Clamping stops wrap-around: 250 + 10 stays at 255 instead of becoming 4. Negative amounts
  // darken.
  auto add = [](int Channel, int Amount) { return Byte(std::clamp(Channel + Amount, 0, 255)); };
  return TColor(RGB(add(GetRValue(c), R), add(GetGValue(c), G), add(GetBValue(c), B)));
}

TColor GetNearestScreenColor(TColor Color) {
  HDC screen = CreateCompatibleDC(HDC());
  TColor result = TColor(GetNearestColor(screen, ColorToRGB(Color)));
  DeleteDC(screen);
  return result;
}

// Answers as for a fixed version 6.0: 5.1 gives true, 6.1 gives false.
bool IsWin32VersionAtLeast(int Major, int Minor) { return Major < 6 || (Major == 6 && Minor <= 0); }

bool IsScreenDC(HDC DC) { return GetDeviceCaps(DC, TECHNOLOGY) == DT_RASDISPLAY; }
bool IsPrinterDC(HDC DC) { return GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER; }

// A metafile context answers TECHNOLOGY with DT_METAFILE (5); no context of this drawing layer
// does.
bool IsMetafileDC(HDC DC) {
  constexpr int DtMetafile = 5;
  return DC && GetDeviceCaps(DC, TECHNOLOGY) == DtMetafile;
}

namespace {

// The picture as 24-bit pixels, row by row (B, G, R), whatever its own format.
std::vector<Byte> Pixels24(TGraphic* Graphic, int& Width, int& Height) {
  Width = Graphic->Width();
  Height = Graphic->Height();
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(Width, Height);
  b.Canvas()->Draw(0, 0, Graphic);
  std::vector<Byte> bytes;
  bytes.reserve(size_t(Width) * size_t(Height) * 3);
  for (int y = 0; y < Height; ++y) {
    const auto* row = static_cast<const uint32_t*>(b.ScanLine(y));
    for (int x = 0; x < Width; ++x) {
      bytes.push_back(Byte(row[x]));
      bytes.push_back(Byte(row[x] >> 8));
      bytes.push_back(Byte(row[x] >> 16));
    }
  }
  return bytes;
}

} // namespace

bool AreBitmapBitsEqual(TBitmap* Bitmap, TGraphic* Graphic) {
  if (!Bitmap || !Graphic) return false;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  const std::vector<Byte> a = Pixels24(Bitmap, aw, ah), b = Pixels24(Graphic, bw, bh);
  // The sizes are compared too, since 2 by 3 and 3 by 2 pixels give equally long byte rows.
  return aw == bw && ah == bh && a == b;
}

TBitmap* CreateGlyphBitmap(int Kind, int Width, int Height, int FontSize) {
  auto* b = new TBitmap();
  b->SetSize(std::max(Width, 0), std::max(Height, 0));
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, b->Width(), b->Height()));
  c->Font()->SetName("Marlett");
  c->Font()->SetCharset(SYMBOL_CHARSET);
  c->Font()->SetSize(FontSize);
  c->Font()->SetColor(clBtnText);
  const AnsiString glyph = Kind == 0 ? "5" : "6";
  const TSize size = c->TextExtent(glyph);
  // The clear brush keeps the text from painting its own background box.
  c->Brush()->SetStyle(bsClear);
  c->TextOut((b->Width() - size.cx) / 2, (b->Height() - size.cy) / 2, glyph);
  return b;
}

TIcon* CreateIconFromBitmap(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return nullptr;
  // The list's image size equals the bitmap's, so the bitmap becomes the single image at index 0.
  TCustomImageList list(Bitmap->Width(), Bitmap->Height());
  if (list.AddMasked(Bitmap, Bitmap->TransparentColor()) < 0) return nullptr;
  auto* icon = new TIcon();
  list.GetIcon(0, icon);
  return icon;
}

TIcon* CreateIconFromBitmapResource(const AnsiString& ResName) {
  TBitmap b;
  try {
    b.LoadFromResourceName(0, ResName);
  } catch (const EResNotFound&) {
    return nullptr;
  }
  return CreateIconFromBitmap(&b);
}

// Brush and bitmap are combined off screen and copied once, so the brush shows through the
// transparent pixels and the target never shows a half-drawn state.
void DrawTransparentBitmap(HDC DC, HBRUSH Brush, const TRect& R, TBitmap* Bitmap) {
  if (!DC || !Bitmap || Bitmap->Empty() || R.IsEmpty()) return;
  TBitmap work;
  work.SetSize(R.Width(), R.Height());
  HDC memory = work.Canvas()->Handle();
  const TRect all(0, 0, R.Width(), R.Height());
  FillRect(memory, &all, Brush);
  // The caller's bitmap is switched to transparent only for this drawing, then gets its setting
  // back.
  const bool transparent = Bitmap->Transparent();
  Bitmap->SetTransparent(true);
  work.Canvas()->StretchDraw(all, Bitmap);
  Bitmap->SetTransparent(transparent);
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), memory, 0, 0, SRCCOPY);
}

HGLOBAL CopyGlobalMemory(HGLOBAL Mem) {
  if (!Mem) return nullptr;
  const void* from = GlobalLock(Mem);
  if (!from) return nullptr;
  // Unlocks the source on the failure return as well as on success.
  TScopeExit unlock([&] { GlobalUnlock(Mem); });
  const size_t size = GlobalSize(Mem);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (!copy) return nullptr;
  std::memcpy(GlobalLock(copy), from, size);
  GlobalUnlock(copy);
  return copy;
}

int GetRegionRects(HRGN Region, std::vector<TRect>& Rects, RGNDATAHEADER* Header) {
  Rects.clear();
  // The first call only asks for the size needed; the second fills the buffer.
  const DWORD size = Region ? GetRegionData(Region, 0, nullptr) : 0;
  if (size < sizeof(RGNDATAHEADER)) return 0;
  std::vector<Byte> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(Region, size, data) == 0) return 0;
  if (Header) *Header = data->rdh;
  const size_t fit = (size - sizeof(RGNDATAHEADER)) / sizeof(TRect);
  // The count in the header is limited to what the buffer can hold.
  const size_t count = std::min<size_t>(data->rdh.nCount, fit);
  const Byte* first = buffer.data() + sizeof(RGNDATAHEADER);
  for (size_t i = 0; i < count; ++i) {
    TRect r;
    std::memcpy(&r, first + i * sizeof(TRect), sizeof(TRect));
    Rects.push_back(r);
  }
  return int(count);
}

// Scales the edges, not the size, so adjoining rectangles still meet. At 600/96, edges 10 and 20
// become 63 and 125.
TRect ScaleRect(const TRect& R, int HorzNum, int HorzDenom, int VertNum, int VertDenom) {
  return TRect(MulDiv(R.Left, HorzNum, HorzDenom), MulDiv(R.Top, VertNum, VertDenom),
               MulDiv(R.Right, HorzNum, HorzDenom), MulDiv(R.Bottom, VertNum, VertDenom));
}

TPoint ScalePoint(const TPoint& P, int Num, int Denom) {
  return TPoint(MulDiv(P.X, Num, Denom), MulDiv(P.Y, Num, Denom));
}

void LoadStringsFromRegistry(const AnsiString& Key, TStrings* Strings) {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // A key that cannot be opened returns before Clear, so the caller's list survives.
    if (!registry.OpenKeyReadOnly(Key)) return;
    TStringList names;
    registry.GetValueNames(&names);
    TStringsUpdate guard(Strings);
    Strings->Clear();
    for (int i = 0; i < names.Count(); ++i)
      if (registry.GetDataType(names[i]) == rdString) Strings->Add(registry.ReadString(names[i]));
  } catch (const ERegistryException&) {
    // Unreadable settings leave the list as it is.
  }
}

void SaveStringsToRegistry(const AnsiString& Key, TStrings* Strings) {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // Removing the old key first keeps entries of a longer earlier list from surviving: after
    // saving three and then two strings, value "2" would otherwise remain.
    registry.DeleteKey(Key);
    if (!registry.OpenKey(Key, true)) return;
    for (int i = 0; i < Strings->Count(); ++i)
      registry.WriteString(IntToStr(i), Strings->Strings(i));
  } catch (const ERegistryException&) {
    // Settings that cannot be written are dropped.
  }
}
