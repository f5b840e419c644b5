// The workbook writer's bytes: BIFF8 record builders, the palette, the record lists, the shared
// string table, the compound-file container and the buffered output.
//
// Sections: byte helpers - palette - FONT and XF - fixed records - values and names - record
// lists - shared string table - compound file - output.

#include <cmath>
#include <cstring>
#include <utility>

#include "export/cxXLSExport_internal.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

using namespace detail;

namespace detail {

// ---------------------------------------------------------------------------------------------
// Byte helpers

void PutDouble(std::string& B, double V) {
  // memcpy reads the bits without breaking aliasing rules, and the shifts write the low byte first
  // on any machine: 1.0, bits 3FF0000000000000 hex, goes out as six zero bytes, F0, 3F.
  uint64_t bits;
  std::memcpy(&bits, &V, sizeof bits);
  for (int i = 0; i < 8; ++i) B.push_back(char((bits >> (8 * i)) & 0xFF));
}

// Neither a count nor a terminator is written; a caller that needs one puts it beside the text in
// the form its record wants.
void PutWide(std::string& B, const WideString& W) {
  for (WideChar c : W) PutWord(B, Word(c));
}

// The length field has 16 bits and counts the body without the 4 header bytes. A BIFF8 body may
// hold at most 8,224 bytes, and nothing is split here, so longer data has to come already cut into
// CONTINUE records.
std::string XLSRecord(Word Id, const std::string& Body) {
  std::string r;
  r.reserve(4 + Body.size());
  PutWord(r, Id);
  PutWord(r, Word(Body.size()));
  r += Body;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Palette

namespace {
constexpr Cardinal RGBOf(Cardinal R, Cardinal G, Cardinal B) { return R | (G << 8) | (B << 16); }
// Colour indexes 8 to 63 of the BIFF8 default palette.
constexpr Cardinal DefaultPalette[TcxXLSPalette::SlotCount] = {
    RGBOf(0, 0, 0),       RGBOf(255, 255, 255), RGBOf(255, 0, 0),     RGBOf(0, 255, 0),
    RGBOf(0, 0, 255),     RGBOf(255, 255, 0),   RGBOf(255, 0, 255),   RGBOf(0, 255, 255),
    RGBOf(128, 0, 0),     RGBOf(0, 128, 0),     RGBOf(0, 0, 128),     RGBOf(128, 128, 0),
    RGBOf(128, 0, 128),   RGBOf(0, 128, 128),   RGBOf(192, 192, 192), RGBOf(128, 128, 128),
    RGBOf(153, 153, 255), RGBOf(153, 51, 102),  RGBOf(255, 255, 204), RGBOf(204, 255, 255),
    RGBOf(102, 0, 102),   RGBOf(255, 128, 128), RGBOf(0, 102, 204),   RGBOf(204, 204, 255),
    RGBOf(0, 0, 128),     RGBOf(255, 0, 255),   RGBOf(255, 255, 0),   RGBOf(0, 255, 255),
    RGBOf(128, 0, 128),   RGBOf(128, 0, 0),     RGBOf(0, 128, 128),   RGBOf(0, 0, 255),
    RGBOf(0, 204, 255),   RGBOf(204, 255, 255), RGBOf(204, 255, 204), RGBOf(255, 255, 153),
    RGBOf(153, 204, 255), RGBOf(255, 153, 204), RGBOf(204, 153, 255), RGBOf(255, 204, 153),
    RGBOf(51, 102, 255),  RGBOf(51, 204, 204),  RGBOf(153, 204, 0),   RGBOf(255, 204, 0),
    RGBOf(255, 153, 0),   RGBOf(255, 102, 0),   RGBOf(102, 102, 153), RGBOf(150, 150, 150),
    RGBOf(0, 51, 102),    RGBOf(51, 153, 102),  RGBOf(0, 51, 0),      RGBOf(51, 51, 0),
    RGBOf(153, 51, 0),    RGBOf(153, 51, 102),  RGBOf(51, 51, 153),   RGBOf(51, 51, 51)};

} // namespace
// Both values lie outside the palette's indexes 8 to 63, so an automatic colour can't be mistaken
// for a slot.
constexpr Word AutomaticFontColor = 0x7FFF;
constexpr Word AutomaticColor = 0x40;

Cardinal XLSDefaultPaletteColor(int ASlot) { return DefaultPalette[ASlot]; }
} // namespace detail

TcxXLSPalette::TcxXLSPalette() { std::memcpy(FColors, DefaultPalette, sizeof FColors); }

// Slots above FFreeSlot are taken and their indexes may already stand in records, so they must not
// change any more; slots up to FFreeSlot still hold colours nobody has asked for. Each new colour
// takes the slot at FFreeSlot and moves it down by one.
Word TcxXLSPalette::ColorIndex(Cardinal AColor, TcxXLSColorUse AUse) {
  AColor &= 0xFFFFFF;
  const Word automatic = AUse == TcxXLSColorUse::Font ? AutomaticFontColor : AutomaticColor;
  if (AUse == TcxXLSColorUse::Font && AColor == 0) return AutomaticFontColor;
  // A background equal to the window colour counts as no fill; XLSXFBody turns this index into
  // pattern 0.
  if (AUse == TcxXLSColorUse::Pattern && AColor == (cxExportWindowColor() & 0xFFFFFF))
    return AutomaticColor;
  if (AUse == TcxXLSColorUse::Border && AColor == 0) return AutomaticColor;
  // The search runs from the top so that a taken slot is found before a free one with the same
  // colour. The defaults hold some colours twice, such as (0, 0, 128) in slots 10 and 24;
  // searching upward could spend a second slot on one of them.
  for (int s = SlotCount - 1; s >= 0; --s) {
    if (FColors[s] != AColor) continue;
    if (s > FFreeSlot) return Word(s + 8);
    // A default colour still in the free part is swapped to its end, so the colour it displaces
    // stays available. With FFreeSlot at 55, red goes from slot 2 to 55, the dark grey of 55 goes
    // to slot 2, and the result is index 63.
    std::swap(FColors[s], FColors[FFreeSlot]);
    return Word(8 + FFreeSlot--);
  }
  // All slots are taken: a further new colour falls back to automatic, as the taken ones can't be
  // changed.
  if (FFreeSlot < 0) return automatic;
  FColors[FFreeSlot] = AColor;
  return Word(8 + FFreeSlot--);
}

// ColorIndex changes the colours, so the body is final only after the last font and XF have been
// built. It has 2 + 56 * 4 = 226 bytes.
std::string TcxXLSPalette::RecordBody() const {
  std::string b;
  PutWord(b, SlotCount);
  for (Cardinal c : FColors) {
    PutByte(b, Byte(c & 0xFF));
    PutByte(b, Byte((c >> 8) & 0xFF));
    PutByte(b, Byte((c >> 16) & 0xFF));
    PutByte(b, 0);
  }
  return b;
}

namespace detail {
// ---------------------------------------------------------------------------------------------
// FONT and XF

std::string XLSFontBody(const TcxExportCellStyle& AStyle, TcxXLSPalette& APalette) {
  // strnlen stops at the end of the field, so a name that fills it without a terminating zero
  // isn't read past its end.
  const WideString name =
      ::AnsiToWide(AnsiString(AStyle.FontName, strnlen(AStyle.FontName, sizeof AStyle.FontName)));
  std::string b;
  b.reserve(16 + 2 * name.size());
  // Font heights are in twentieths of a point: size 10 gives 200.
  PutWord(b, Word(AStyle.FontSize * 20));
  // Bold is the weight below; the redundant bold bit is set as well, since some readers look
  // only at it.
  Word attributes = (AStyle.FontStyle & cxFontBold) ? 0x0001 : 0;
  if (AStyle.FontStyle & cxFontItalic) attributes |= 0x0002;
  if (AStyle.FontStyle & cxFontStrikeOut) attributes |= 0x0008;
  PutWord(b, attributes);
  PutWord(b, APalette.ColorIndex(AStyle.FontColor, TcxXLSColorUse::Font));
  PutWord(b, (AStyle.FontStyle & cxFontBold) ? 700 : 400);
  PutWord(b, 0);
  PutByte(b, (AStyle.FontStyle & cxFontUnderline) ? 1 : 0);
  PutByte(b, 0);
  PutByte(b, Byte(AStyle.FontCharset & 0xFF));
  PutByte(b, 0);
  // The count is in characters, not bytes, and the 1 after it says that each character takes two
  // bytes.
  PutByte(b, Byte(name.size()));
  PutByte(b, 1);
  PutWide(b, name);
  return b;
}

namespace {
// Line style of a border width: thin, medium, thick.
Word LineStyle(Integer AWidth) { return AWidth == 1 ? 1 : AWidth == 2 ? 2 : 5; }

// Overwrites two bytes in place, low byte first; the body must already reach past them.
void SetWord(std::string& B, size_t At, Word V) {
  B[At] = char(V & 0xFF);
  B[At + 1] = char(V >> 8);
}
void SetDWord(std::string& B, size_t At, Cardinal V) {
  for (int i = 0; i < 4; ++i) B[At + size_t(i)] = char((V >> (8 * i)) & 0xFF);
}
} // namespace

// Starts from the default cell XF (15) and overwrites its fields. Building it can take palette
// slots for the borders and the fill, so the palette record has to be made afterwards.
std::string XLSXFBody(const TcxExportCellStyle& AStyle, Word AFontIndex, Word ANumberFormat,
                      bool AMerged, TcxXLSPalette& APalette) {
  std::string b = XLSFixedXFBody(15);
  SetWord(b, 0, AFontIndex);
  SetWord(b, 2, ANumberFormat);
  // Bits 0-2 hold the horizontal alignment, where 0 would mean "by the value's type"; the + 1
  // makes AlignText 0 left, 1 centre and 2 right. Bit 3 wraps the text, and the zero in bits 4-6
  // puts it at the top of the cell.
  b[6] = char((AStyle.AlignText + 1) | 0x08);
  b[7] = 0;
  b[8] = char(AMerged ? 0x20 : 0);
  // The upper six bits say that number format, font, alignment, borders, fill and protection come
  // from this XF and not from its parent style.
  b[9] = char(0xFC);
  // Left, right, top, bottom: the style's borders 0, 2, 1, 3.
  static constexpr int Sides[4] = {cxBorderLeft, cxBorderRight, cxBorderTop, cxBorderBottom};
  static constexpr int StyleShift[4] = {0, 4, 8, 12};
  // The gap between 7 and 16 leaves bits 14 and 15 clear; they switch on the diagonal lines.
  static constexpr int ColorShift[4] = {0, 7, 16, 23};
  Word lines = 0;
  Cardinal colors = 0;
  for (int i = 0; i < 4; ++i) {
    const TcxExportCellStyleBorder& border = AStyle.Borders[Sides[i]];
    // A border that isn't drawn must not reach ColorIndex, or it would use up a palette slot.
    if (border.IsDefault || border.Width <= 0) continue;
    // Widths of 3 and more all become thick (5). A thin left and a thin bottom border give 1 | 1
    // << 12 = 0x1001.
    lines |= Word(LineStyle(border.Width) << StyleShift[i]);
    colors |= Cardinal(APalette.ColorIndex(border.Color, TcxXLSColorUse::Border) & 0x7F)
              << ColorShift[i];
  }
  SetWord(b, 10, lines);
  SetDWord(b, 12, colors);
  if (AStyle.BrushStyle != cxBrushClear) {
    const Word c = APalette.ColorIndex(AStyle.BrushBkColor, TcxXLSColorUse::Pattern);
    // With the automatic colour the pattern becomes 0, so the cell stays unfilled whatever its
    // brush style.
    const Word pattern = c == AutomaticColor ? 0 : AStyle.BrushStyle;
    SetWord(b, 16, Word((pattern & 0x3F) << 10));
    // A solid fill is painted in the pattern's foreground colour, so the cell's background colour
    // goes into the low seven bits; 0x41, the automatic background, goes above them.
    SetWord(b, 18, Word((c & 0x7F) | (0x41 << 7)));
  }
  return b;
}

// AIndex runs from 0 to 20: 0 to 14 are style XFs, 15 is the default cell XF, 16 to 20 belong to
// the built-in number styles. A higher index would read past Formats.
std::string XLSFixedXFBody(int AIndex) {
  // XF 0; the others differ in the font (bytes 0-1) and in byte 9, or are given whole.
  static constexpr unsigned char XF0[20] = {0x00, 0x00, 0x00, 0x00, 0xf5, 0xff, 0x20,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0xc0, 0x20};
  static constexpr unsigned char XF15[20] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0xc0, 0x20};
  static constexpr unsigned char XF16[20] = {0x01, 0x00, 0x2b, 0x00, 0xf5, 0xff, 0x20,
                                             0x00, 0x00, 0xf8, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0xc0, 0x20};
  if (AIndex == 15) return std::string(reinterpret_cast<const char*>(XF15), 20);
  if (AIndex >= 16) {
    // The built-in styles' XFs: Comma, Comma [0], Currency, Currency [0], Percent.
    static constexpr Byte Formats[5] = {0x2b, 0x29, 0x2c, 0x2a, 0x09};
    std::string b(reinterpret_cast<const char*>(XF16), 20);
    b[2] = char(Formats[AIndex - 16]);
    return b;
  }
  std::string b(reinterpret_cast<const char*>(XF0), 20);
  if (AIndex > 0) {
    // XFs 1 and 2 use font 1, 3 and 4 use font 2, the rest up to 14 use font 0; XLSGlobalsHead
    // writes these fonts.
    b[0] = char(AIndex <= 2 ? 1 : AIndex <= 4 ? 2 : 0);
    b[9] = char(0xf4);
  }
  return b;
}

// ---------------------------------------------------------------------------------------------
// Fixed records

namespace {
std::string BOFBody(Word AType) {
  std::string b;
  PutWord(b, 0x0600);
  // The type tells the two parts of the workbook stream apart: 0x0005 opens the globals, 0x0010
  // the worksheet.
  PutWord(b, AType);
  PutWord(b, 0x0DBB);
  PutWord(b, 0x07CC);
  PutDWord(b, 0);
  PutDWord(b, 6);
  return b;
}

std::string Words(std::initializer_list<Word> AWords) {
  std::string b;
  for (Word w : AWords) PutWord(b, w);
  return b;
}
} // namespace

std::string XLSGlobalsHead() {
  std::string r = XLSRecord(xlsBOF, BOFBody(0x0005));
  r += XLSRecord(xlsTABID, Words({0}));
  r += XLSRecord(xlsWINDOW1, Words({480, 105, 17100, 9855, 0x0038, 0, 0, 1, 600}));
  std::string font = Words({200, 0, 0x7FFF, 400, 0});
  // The last two bytes are the length of "Arial" and the flag for two-byte characters, so a change
  // of the name needs a change of the 5.
  for (Byte v : {0, 0, 0, 0, 5, 1}) PutByte(font, v);
  PutWide(font, u"Arial");
  // BIFF leaves font index 4 out, so the five records have indexes 0 to 3 and 5, and the first
  // FONT record after them has index 6.
  for (int i = 0; i < 5; ++i) r += XLSRecord(xlsFONT, font);
  return r;
}

// An XF's index is its position among the XF records, so these come before the XFs of the cells
// and in this order.
std::string XLSFixedXFRecords() {
  std::string r;
  for (int i = 0; i < xlsFixedXFCount; ++i) r += XLSRecord(xlsXF, XLSFixedXFBody(i));
  return r;
}

std::string XLSStyleRecords() {
  struct TStyle {
    Word XF;
    Byte BuiltIn;
  };
  // Bit 15 marks a built-in style and the low bits give its XF: 0x8010 is XF 16, the comma format
  // of XLSFixedXFBody. The two lists have to be changed together.
  static constexpr TStyle Styles[] = {{0x8010, 3}, {0x8011, 6}, {0x8012, 4},
                                      {0x8013, 7}, {0x8000, 0}, {0x8014, 5}};
  std::string r;
  for (const auto& s : Styles) {
    std::string b;
    PutWord(b, s.XF);
    PutByte(b, s.BuiltIn);
    PutByte(b, 0xFF);
    r += XLSRecord(xlsSTYLE, b);
  }
  return r;
}

// ASheetPosition is the offset of the worksheet's BOF from the start of the workbook stream, so
// the size of everything before the sheet must be known when this record is made.
std::string XLSBoundSheet(Cardinal ASheetPosition, const WideString& ASheetName) {
  std::string b;
  PutDWord(b, ASheetPosition);
  PutWord(b, 0);
  PutByte(b, Byte(ASheetName.size()));
  PutByte(b, 1);
  PutWide(b, ASheetName);
  return XLSRecord(xlsBOUNDSHEET, b);
}

std::string XLSGlobalsTail() {
  // One reference block that stands for this workbook itself; the EXTERNSHEET entry points to it
  // (0) with first and last sheet 0.
  std::string r = XLSRecord(xlsSUPBOOK, Words({1, 0x0401}));
  r += XLSRecord(xlsEXTERNSHEET, Words({1, 0, 0, 0}));
  r += XLSRecord(xlsEOF, std::string());
  return r;
}

std::string XLSWorksheetHead(Integer ARowCount, Integer AColCount, bool AGridLines) {
  std::string r = XLSRecord(xlsBOF, BOFBody(0x0010));
  std::string dim;
  PutDWord(dim, 0);
  // DIMENSIONS wants the last row and column plus one; with cells counted from 0 that is just the
  // counts.
  PutDWord(dim, Cardinal(ARowCount));
  PutWord(dim, 0);
  PutWord(dim, Word(AColCount));
  PutWord(dim, 0);
  r += XLSRecord(xlsDIMENSIONS, dim);
  // The two flag values differ only in bit 1, which shows the grid lines.
  std::string w2 = Words({Word(AGridLines ? 0x06B6 : 0x06B4), 0, 0, 64, 0, 0, 0});
  PutDWord(w2, 0);
  r += XLSRecord(xlsWINDOW2, w2);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Values and names

double XLSDateSerial(TDateTime AValue, Word& ANumberFormat) {
  double v = AValue;
  // TDateTime counts from 30 December 1899, while the sheet's calendar starts with 1 January 1900
  // as day 1 and has a 29 February 1900 as day 60. So 1 January 1900 goes from 2 to 1 and 28
  // February from 60 to 59; from 1 March, 61 in both, the numbers agree.
  if (std::trunc(v) != 0 && std::trunc(v) <= 60) v -= 1;
  // The format is chosen from the shifted value: 0.75 is a time, 61 a date, and 2.5 becomes 1.5, a
  // date with time.
  const double whole = std::trunc(v);
  if (whole == 0) ANumberFormat = xlsFormatTime;
  else if (v - whole == 0) ANumberFormat = xlsFormatDate;
  else ANumberFormat = xlsFormatDateTime;
  return v;
}

// Reads digits, spaces, thousands separators and one currency string; a sign makes it fail unless
// it is part of that string. AValue is set only on success. With "$", "," and ".", the text
// "$1,234.50" gives whole 1234 and fraction 0.5, stored as 12345000 ten-thousandths.
bool XLSParseCurrency(const AnsiString& AText, const TFormatSettings& ASettings, Currency& AValue) {
  if (AText.empty()) return false;
  const char decimal = ASettings.DecimalSeparator;
  const char thousands = ASettings.ThousandSeparator;
  const AnsiString& currency = ASettings.CurrencyString;
  const size_t len = AText.size();
  auto currencyAt = [&](size_t p) {
    return !currency.empty() && AText.compare(p, currency.size(), currency) == 0;
  };
  long double whole = 0, fraction = 0;
  bool seenThousands = false, seenCurrency = false, inFraction = false;
  int groupDigits = 0;
  size_t p = 0;
  while (p < len && !inFraction) {
    const char c = AText[p];
    if (c >= '0' && c <= '9') {
      whole = whole * 10 + (c - '0');
      if (seenThousands) ++groupDigits;
      ++p;
    } else if (c == decimal) {
      inFraction = true;
      ++p;
    } else if (thousands != '\0' && c == thousands) {
      // A group is checked when the next separator comes: "1,23,456" fails at its second comma
      // with two digits counted. The digits before the first separator aren't counted, so their
      // number is free.
      if (seenThousands && groupDigits != 3) return false;
      seenThousands = true;
      groupDigits = 0;
      ++p;
    } else if (c == ' ') {
      ++p;
    } else if (!seenCurrency && currencyAt(p)) {
      seenCurrency = true;
      p += currency.size();
    } else return false;
  }
  long double scale = 0.1L;
  while (p < len) {
    const char c = AText[p];
    if (c >= '0' && c <= '9') {
      fraction += (c - '0') * scale;
      scale /= 10;
      ++p;
    } else if (c == ' ') {
      // After the decimal separator a thousands separator is no longer accepted, and a currency
      // string must be the very end of the text: "5.00 $" passes.
      ++p;
    } else if (!seenCurrency && currencyAt(p) && p + currency.size() == len) {
      seenCurrency = true;
      p = len;
    } else return false;
  }
  // A number with neither a thousands separator nor a currency string is refused, so "1234" or
  // "12.5" isn't taken for a currency.
  if (!((seenThousands && thousands != '\0') || seenCurrency)) return false;
  const long double ten = (whole + fraction) * 10000.0L;
  // The limit lies just below the largest 64-bit integer, so the conversion can't overflow; the
  // negated test also refuses an infinite sum from a very long run of digits.
  if (!(ten < 9.2e18L)) return false; // beyond what a currency holds
  AValue = Currency::FromRaw(int64_t(std::nearbyint(ten)));
  return true;
}

AnsiString XLSSheetName(const AnsiString& AFileName) {
  AnsiString name = ChangeFileExt(ExtractFileName(AFileName), "");
  // Replaces the characters a sheet name can't have: "a[1].xls" gives "a_1_". strchr also finds
  // the string's own terminator, so a zero character is excluded explicitly.
  for (char& c : name)
    if (std::strchr(":\\/?*[]", c) && c != '\0') c = '_';
  // The cut comes before the apostrophe tests, since it can leave an apostrophe as the last
  // character, which the format forbids.
  if (name.size() > size_t(xlsSheetNameMax)) name.resize(size_t(xlsSheetNameMax));
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  return name.empty() ? AnsiString("Sheet1") : name;
}

Word XLSColumnWidth(Integer APixels, double AScale) {
  // The width unit is 1/256 of a character, taken as 36.6 units a pixel at scale 1: 64 pixels give
  // 2342, or 1171 at scale 2. Negative widths count as 0.
  const double w = std::nearbyint(double(std::max(APixels, 0)) * 36.6 / AScale);
  return Word(std::min(w, double(xlsMaxColumnWidth)));
}

Word XLSRowHeight(Integer APixels, double AScale) {
  // The result is in twips: 17 pixels at scale 1 give 340 / 1.325, rounded to 257. Negative
  // heights count as 0.
  const double h = std::nearbyint(double(std::max(APixels, 0)) * 20 / (1.325 * AScale));
  return Word(std::min(h, double(xlsMaxRowHeight)));
}

double XLSScreenScale() {
  // Measured at the first call and kept for the life of the process. 144 dpi gives 1.5; less than
  // 96 dpi, or no screen context, gives 1, so callers can divide by it.
  static const double scale = [] {
    HDC dc = GetDC(nullptr);
    const double s = dc ? GetDeviceCaps(dc, LOGPIXELSY) / 96.0 : 1.0;
    if (dc) ReleaseDC(nullptr, dc);
    return s < 1.0 ? 1.0 : s;
  }();
  return scale;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Record lists

Integer TcxXLSRecordsList::AddUnique(const std::string& ABody) {
  // The hash only narrows the search; bodies are compared in full, so two that share a hash keep
  // separate records. Among equal bodies the lowest index wins.
  const Cardinal hash = ExportHash(ABody.data(), Integer(ABody.size()));
  auto range = FByHash.equal_range(hash);
  Integer found = -1;
  for (auto it = range.first; it != range.second; ++it)
    if (FItems[size_t(it->second)] == ABody && (found < 0 || it->second < found))
      found = it->second;
  if (found >= 0) return found;
  const Integer index = Add(ABody);
  // Only bodies added here enter the hash map; one put in by Add directly is never found again by
  // AddUnique.
  FByHash.emplace(hash, index);
  return index;
}

Integer TcxXLSRecordsList::Add(const std::string& ABody) {
  FItems.push_back(ABody);
  // The running total counts each record's 4-byte header, so it equals the bytes Write appends and
  // the size is known before writing.
  FTotalSize += 4 + Int64(ABody.size());
  return Integer(FItems.size() - 1);
}

void TcxXLSRecordsList::Write(std::string& AOut) const {
  for (const auto& body : FItems) {
    PutWord(AOut, FRecordId);
    PutWord(AOut, Word(body.size()));
    AOut += body;
  }
}

// ---------------------------------------------------------------------------------------------
// Shared string table

TcxXLSSharedStringTable::TcxXLSSharedStringTable() {
  FBlocks.emplace_back(8, '\0'); // the SST's two counts, filled when written
  FBlocks.back().reserve(MaxBody);
}

// Appends the text, cut to MaxChars, and returns its index. Equal texts aren't merged. A text is a
// character count, a flag byte and two bytes a character, and it may run on over several blocks.
Integer TcxXLSSharedStringTable::Add(const WideString& AText) {
  const size_t chars = std::min(AText.size(), size_t(MaxChars));
  // The count and flag must not be split between records, so a text starts a new block unless at
  // least 4 bytes are left. Such a block gets no leading flag byte, unlike one that continues a
  // text.
  if (FBlocks.back().size() > size_t(MaxBody - 4)) FBlocks.emplace_back();
  std::string* block = &FBlocks.back();
  // The position is noted before the text's header is written, as EXTSST has to point at that
  // header.
  FStrings.push_back({Integer(FBlocks.size() - 1), Integer(block->size())});
  size_t bytes = 2 * chars;
  size_t room = size_t(MaxBody) - (block->size() + 3);
  if (bytes >= room) room &= ~size_t(1);
  PutWord(*block, Word(chars));
  PutByte(*block, 1);
  size_t next = 0; // next character
  auto putChars = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) PutWord(*block, Word(AText[next + i]));
    next += count;
  };
  putChars(std::min(chars, room / 2));
  while (next < chars) {
    FBlocks.emplace_back();
    block = &FBlocks.back();
    block->reserve(MaxBody);
    // A record that goes on inside a text must repeat the flag byte before the next characters;
    // without it a reader would take half a character for the flag. Characters themselves are
    // never split.
    PutByte(*block, 1);
    putChars(std::min(chars - next, size_t(MaxBody - 2) / 2));
  }
  return Integer(FStrings.size() - 1);
}

void TcxXLSSharedStringTable::ExtSSTLayout(Integer AUnique, Integer& APerBucket,
                                           Integer& ABuckets) {
  // Grows the bucket size in steps of 8 and the bucket count with it, up to 127, until all texts
  // fit. For 20 texts: 8 * 1 is too small, then 16 a bucket, still too small for one, so 2
  // buckets.
  Integer d = 8, n = 1;
  while (AUnique > d * n) {
    d += 8;
    if (n < 127 && AUnique > d * n) ++n;
  }
  while (AUnique < (n - 1) * d) --n;
  APerBucket = d;
  ABuckets = n;
}

// Must match what Write appends to the byte, since positions behind the table depend on it: each
// block with its header, then EXTSST with 4 + 2 + 8 bytes a bucket.
Int64 TcxXLSSharedStringTable::Size() const {
  if (Empty()) return 0;
  Int64 size = 0;
  for (const auto& b : FBlocks) size += 4 + Int64(b.size());
  Integer d, n;
  ExtSSTLayout(Count(), d, n);
  return size + 4 + 2 + 8 * Int64(n);
}

// APosition is where the SST record starts in the workbook stream, since EXTSST stores absolute
// positions. An empty table writes nothing, and Size then returns 0.
void TcxXLSSharedStringTable::Write(std::string& AOut, Int64 APosition) const {
  if (Empty()) return;
  std::vector<Int64> blockPositions;
  Int64 position = APosition;
  for (size_t i = 0; i < FBlocks.size(); ++i) {
    blockPositions.push_back(position);
    const std::string& body = FBlocks[i];
    PutWord(AOut, i == 0 ? xlsSST : xlsCONTINUE);
    PutWord(AOut, Word(body.size()));
    if (i == 0) {
      PutDWord(AOut, Cardinal(Count())); // references: every text has its own entry
      PutDWord(AOut, Cardinal(Count()));
      // Skips the 8 placeholder bytes of the first block, whose place the two counts above have
      // taken.
      AOut.append(body, 8);
    } else AOut += body;
    position += 4 + Int64(body.size());
  }
  Integer d, n;
  ExtSSTLayout(Count(), d, n);
  std::string ext;
  PutWord(ext, Word(d));
  for (Integer j = 0; j < n; ++j) {
    const TStringInfo& s = FStrings[size_t(j * d)];
    // Each bucket gives its first text's place twice: in the stream, and from the start of its
    // record. With APosition 1000, the first text, at offset 8 of block 0, gives 1012 and 12.
    PutDWord(ext, Cardinal(blockPositions[size_t(s.Block)] + 4 + s.Offset));
    PutWord(ext, Word(4 + s.Offset));
    PutWord(ext, 0);
  }
  AOut += XLSRecord(xlsEXTSST, ext);
}

// ---------------------------------------------------------------------------------------------
// Compound file

namespace {
constexpr Cardinal FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FATSect = 0xFFFFFFFD,
                   DIFSect = 0xFFFFFFFC;
constexpr Integer SectorSize = 512, EntriesPerSector = 128, HeaderFATEntries = 109;

// A DIFAT sector names 127 FAT sectors and uses its last entry as the link to the next one. 109
// FAT sectors need none, 110 to 236 need one, 237 need two.
Integer DIFATCountFor(Integer AFATCount) {
  return AFATCount <= HeaderFATEntries
             ? 0
             : (AFATCount - HeaderFATEntries + EntriesPerSector - 2) / (EntriesPerSector - 1);
}
} // namespace

TcxXLSWorkBookWriter::TcxXLSWorkBookWriter(Int64 AStreamSize)
    : FStreamSize(AStreamSize), FSectors((AStreamSize + SectorSize - 1) / SectorSize) {
  // The directory entry is written with a 32-bit size, so a longer stream can't be described; an
  // empty one is refused too.
  if (AStreamSize <= 0 || AStreamSize > 0xFFFFFFFFLL)
    throw EcxExportData(cxGetResString(&scxWorkbookWrite));
  if (SmallFile()) {
    FFATCount = 1;
    FDIFATCount = 0;
    // Header, FAT, directory and mini FAT, 512 bytes each; the stream follows as sector 3.
    FBlock.assign(size_t(4 * SectorSize), '\0');
  } else {
    // 127 entries a FAT sector as a first guess; then as many more as it takes for the FAT to
    // cover itself, the DIFAT, the directory and the stream.
    FFATCount = Integer((FSectors + 3 + EntriesPerSector - 2) / (EntriesPerSector - 1));
    // A further FAT sector may call for a further DIFAT sector, so that count is worked out anew
    // each time. The loop ends because a FAT sector brings 128 entries and uses up at most two.
    for (;;) {
      FDIFATCount = DIFATCountFor(FFATCount);
      const Int64 needed = Int64(FFATCount) + FDIFATCount + 1 + FSectors;
      if (Int64(FFATCount) * EntriesPerSector >= needed) break;
      ++FFATCount;
    }
    FBlock.assign(size_t(FFATCount + FDIFATCount + 2) * SectorSize, '\0');
  }
  // FillHeader comes first: it builds FFATSectorNumbers, which FillFAT and FillDIFATSectors read.
  FillHeader();
  FillDirectory();
  if (SmallFile()) FillSmallFileFAT();
  else FillFAT();
}

void TcxXLSWorkBookWriter::SetEntry(Int64 ASector, Integer AIndex, Cardinal AValue) {
  // The header takes the first 512 bytes of the file, so sector 0 starts at byte 512; hence the +
  // 1.
  const size_t at = size_t(ASector + 1) * SectorSize + size_t(AIndex) * 4;
  for (int i = 0; i < 4; ++i) FBlock[at + size_t(i)] = char((AValue >> (8 * i)) & 0xFF);
}

void TcxXLSWorkBookWriter::FillHeader() {
  std::string h;
  static constexpr unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  h.append(reinterpret_cast<const char*>(Signature), 8);
  h.append(16, '\0');
  PutWord(h, 0x003E);
  PutWord(h, 0x0003);
  PutWord(h, 0xFFFE);
  // Sector sizes are given as powers of two: 1 << 9 = 512 for sectors, 1 << 6 = 64 for mini
  // sectors.
  PutWord(h, 9);
  PutWord(h, 6);
  h.append(6, '\0');
  PutDWord(h, 0);
  PutDWord(h, Cardinal(FFATCount));
  PutDWord(h, 1);
  PutDWord(h, 0);
  // Streams shorter than this are looked up through the mini FAT, others through the FAT, which is
  // why small files have a layout of their own.
  PutDWord(h, 4096);
  PutDWord(h, SmallFile() ? 2 : EndOfChain);
  PutDWord(h, SmallFile() ? 1 : 0);
  PutDWord(h, FDIFATCount > 0 ? 111 : EndOfChain);
  PutDWord(h, Cardinal(FDIFATCount));
  // FAT sector i lives in sector 0 (i = 0), i + 1 (i < 109), or from 110 upward between the
  // DIFAT sectors, which stand at 111 + 128 j.
  FFATSectorNumbers.clear();
  FFATSectorNumbers.push_back(0);
  // Starts at 2 because sector 1 is the directory. With 237 FAT sectors the DIFAT sectors are 111
  // and 239, and the stream starts at 240.
  for (Integer s = 2; Integer(FFATSectorNumbers.size()) < FFATCount; ++s) {
    const bool difat =
        s >= 111 && (s - 111) % EntriesPerSector == 0 && (s - 111) / EntriesPerSector < FDIFATCount;
    if (!difat) FFATSectorNumbers.push_back(Cardinal(s));
  }
  for (Integer i = 0; i < HeaderFATEntries; ++i)
    PutDWord(h, i < FFATCount ? FFATSectorNumbers[size_t(i)] : FreeSect);
  std::memcpy(FBlock.data(), h.data(), h.size());
}

void TcxXLSWorkBookWriter::FillDirectory() {
  auto entry = [&](Integer AIndex, const WideString& AName, Byte AType, Byte AColor,
                   Cardinal AChild, Cardinal AStart, Cardinal ASize) {
    std::string e;
    PutWide(e, AName);
    e.resize(64, '\0');
    // The name's length is in bytes and includes the terminator: "Workbook" gives 18.
    PutWord(e, Word(2 * (AName.size() + 1)));
    PutByte(e, AType);
    PutByte(e, AColor);
    PutDWord(e, FreeSect);
    PutDWord(e, FreeSect);
    PutDWord(e, AChild);
    e.append(36, '\0');
    PutDWord(e, AStart);
    PutDWord(e, ASize);
    PutDWord(e, 0);
    std::memcpy(FBlock.data() + 2 * SectorSize + 128 * AIndex, e.data(), e.size());
  };
  const bool small = SmallFile();
  // In a small file the root entry owns the mini stream, in whole sectors from sector 3, and the
  // workbook's start 0 is a mini sector inside it. In a large file the root has no data and the
  // workbook starts at its own sector.
  entry(0, u"Root Entry", 5, 0, 1, small ? 3 : EndOfChain,
        small ? Cardinal(FSectors * SectorSize) : 0);
  entry(1, u"Workbook", 2, 1, FreeSect, small ? 0 : Cardinal(FFATCount + FDIFATCount + 1),
        Cardinal(FStreamSize));
}

void TcxXLSWorkBookWriter::FillSmallFileFAT() {
  for (Integer i = 0; i < EntriesPerSector; ++i) SetEntry(0, i, FreeSect);
  SetEntry(0, 0, FATSect);
  SetEntry(0, 1, EndOfChain);
  SetEntry(0, 2, EndOfChain);
  // The sectors that hold the mini stream form an ordinary FAT chain; the mini FAT in sector 2
  // then chains the 64-byte pieces inside them. A stream of 1,000 bytes takes sectors 3 and 4 and
  // mini sectors 0 to 15.
  for (Int64 k = 0; k < FSectors; ++k)
    SetEntry(0, Integer(3 + k), k + 1 < FSectors ? Cardinal(3 + k + 1) : EndOfChain);
  const Integer miniSectors = Integer((FStreamSize + 63) / 64);
  for (Integer i = 0; i < EntriesPerSector; ++i)
    SetEntry(2, i,
             i + 1 < miniSectors    ? Cardinal(i + 1)
             : i + 1 == miniSectors ? EndOfChain
                                    : FreeSect);
}

void TcxXLSWorkBookWriter::FillDIFATSectors() {
  for (Integer j = 0; j < FDIFATCount; ++j) {
    const Int64 sector = 111 + Int64(EntriesPerSector) * j;
    for (Integer k = 0; k < EntriesPerSector; ++k) {
      // The first 109 FAT sectors are named in the header, so the first DIFAT sector begins with
      // number 109 and the second with 236.
      const Integer fat = HeaderFATEntries + (EntriesPerSector - 1) * j + k;
      Cardinal value = FreeSect;
      if (k < EntriesPerSector - 1) {
        if (fat < FFATCount) value = FFATSectorNumbers[size_t(fat)];
      } else if (j + 1 < FDIFATCount) value = Cardinal(sector + EntriesPerSector);
      SetEntry(sector, k, value);
    }
  }
}

void TcxXLSWorkBookWriter::FillFAT() {
  FillDIFATSectors();
  const Int64 first = Int64(FFATCount) + FDIFATCount + 1; // the stream's first sector
  const Int64 entries = Int64(FFATCount) * EntriesPerSector;
  // Every entry is set, also those past the stream: a zero left there would read as a link to
  // sector 0, not as a free sector.
  for (Int64 s = 0; s < entries; ++s) {
    Cardinal value = FreeSect;
    if (s == 0) value = FATSect;
    else if (s == 1) value = EndOfChain;
    else if (s < first) {
      const bool difat = s >= 111 && (s - 111) % EntriesPerSector == 0 &&
                         (s - 111) / EntriesPerSector < FDIFATCount;
      value = difat ? DIFSect : FATSect;
    } else if (s < first + FSectors)
      value = s + 1 < first + FSectors ? Cardinal(s + 1) : EndOfChain;
    // Entry s is in FAT sector s / 128, which need not be that sector of the file: entry 300 is
    // number 44 of FAT sector 2, found in sector 3.
    const Cardinal fatSector = FFATSectorNumbers[size_t(s / EntriesPerSector)];
    SetEntry(fatSector, Integer(s % EntriesPerSector), value);
  }
}

// Writes everything that stands before the stream. The caller then writes exactly the announced
// number of bytes and Padding() more to fill the last sector.
void TcxXLSWorkBookWriter::WriteHeader(TStream* AStream) const {
  if (!AStream) throw EcxExportData(cxGetResString(&scxWorkbookWrite));
  AStream->WriteBuffer(FBlock.data(), Integer(FBlock.size()));
}

// Between 0 and 511: a stream of 1,000 bytes takes two sectors and needs 24 more.
Int64 TcxXLSWorkBookWriter::Padding() const { return FSectors * SectorSize - FStreamSize; }

// ---------------------------------------------------------------------------------------------
// Output

TcxXLSOutput::TcxXLSOutput(TStream* AStream) : FStream(AStream) {
  FBuffer.reserve(BufferSize);
  FBlocks[0].reset(new char[BlockSize]);
}

TcxXLSOutput::~TcxXLSOutput() {
  // The thread exists only once WriteBlock has been given data; without it there is nothing to
  // stop.
  if (!FThread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  FThread.join();
}

void TcxXLSOutput::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FStop || FJob; });
    // A job is looked at before the stop flag, so a block handed over before the destructor ran is
    // still written.
    if (!FJob) return;
    const char* data = FJob;
    const size_t size = FJobSize;
    // The lock is released during the write so that the other thread can go on. The block stays
    // untouched meanwhile, because WriteBlock waits for FBusy to clear before it hands over the
    // next one.
    lock.unlock();
    std::exception_ptr failure;
    try {
      FStream->WriteBuffer(data, Integer(size));
    } catch (...) {
      // An exception that left the thread function would end the process, so it is kept here and
      // Wait raises it on the caller's thread.
      failure = std::current_exception();
    }
    lock.lock();
    FJob = nullptr;
    FBusy = false;
    if (failure && !FFailure) FFailure = failure;
    FChanged.notify_all();
  }
}

void TcxXLSOutput::Wait() {
  if (!FThread.joinable()) return;
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [this] { return !FBusy; });
  // Taking the failure out clears it, so it is raised once; a later Wait doesn't raise it again.
  if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void TcxXLSOutput::WriteBlock(size_t ASize) {
  if (!FBuffer.empty()) Flush(); // what came before the block goes first
  // Needed even after an empty buffer: the previous block may still be on its way, and there is
  // only one job slot.
  Wait();
  if (ASize == 0) return;
  if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
  if (!FBlocks[1 - FFree]) FBlocks[1 - FFree].reset(new char[BlockSize]);
  {
    std::lock_guard<std::mutex> lock(FLock);
    FJob = FBlocks[FFree].get();
    FJobSize = ASize;
    FBusy = true;
  }
  FChanged.notify_all();
  // Counted when the block is handed over, so the position is ahead of the stream until the thread
  // has finished.
  FFlushed += Int64(ASize);
  // The block just handed over belongs to the thread now; the caller fills the other one.
  FFree = 1 - FFree;
}

void TcxXLSOutput::Flush() {
  // Waiting first keeps the bytes in order behind the last block and keeps two threads from using
  // the stream at once.
  Wait();
  if (FBuffer.empty()) return;
  FStream->WriteBuffer(FBuffer.data(), Integer(FBuffer.size()));
  FFlushed += Int64(FBuffer.size());
  FBuffer.clear();
}

void TcxXLSOutput::Write(const char* AData, size_t ASize) {
  // Buffered bytes go out first, so direct writes keep their place in the file.
  Flush();
  if (ASize == 0) return;
  FStream->WriteBuffer(AData, Integer(ASize));
  FFlushed += Int64(ASize);
}
