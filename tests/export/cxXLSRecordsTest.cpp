// The workbook stream's bytes: fixed records, FONT and XF records of styles, the palette, the
// shared string table with CONTINUE and EXTSST, values and names, and the compound-file block.

#include <gtest/gtest.h>

#include <cstring>

#include "export/cxXLSExport_internal.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

using namespace detail;

namespace {

// The globals pieces are built separately, and their sizes must add up to xlsFixedGlobalsSize. The
// BOUNDSHEET gets an empty name here, so the constant holds no bytes for a sheet name's
// characters, which take two bytes each.
TEST(XLSRecords, FixedRecordsHaveTheirSizesAndBytes) {
  EXPECT_EQ(Int64(XLSGlobalsHead().size() + XLSFixedXFRecords().size() +
                  XLSRecord(xlsPALETTE, TcxXLSPalette().RecordBody()).size() +
                  XLSStyleRecords().size() + XLSBoundSheet(0, u"").size() +
                  XLSGlobalsTail().size()),
            xlsFixedGlobalsSize);
  // The head is BOF, DIMENSIONS and WINDOW2: 20 + 18 + 22 = 60 bytes. The 4 added are the EOF
  // record that closes a worksheet and that the head does not contain, so the two constants must
  // differ by 64.
  EXPECT_EQ(Int64(XLSWorksheetHead(0, 0, false).size()) + 4,
            xlsFixedStreamSize - xlsFixedGlobalsSize);
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Expected;
  };
  // The cuts follow from the record sizes, a 4-byte header plus the body: BOF is 4 + 16 = 20
  // bytes, TABID and WINDOW1 are 6 + 22 = 28, and the first FONT starts at 48 with 4 + 26 = 30. A
  // STYLE record takes 8 bytes, so offset 32 is the fifth one. A record inserted into the globals
  // head moves the later cuts.
  const TCase Cases[] = {
      {"globals BOF", XLSGlobalsHead().substr(0, 20),
       "09 08 10 00 00 06 05 00 bb 0d cc 07 00 00 00 00 06 00 00 00"},
      {"TABID and WINDOW1", XLSGlobalsHead().substr(20, 28),
       "3d 01 02 00 00 00 3d 00 12 00 e0 01 69 00 cc 42 7f 26 38 00 00 00 00 00 01 00 58 02"},
      {"fixed FONT", XLSGlobalsHead().substr(48, 30),
       "31 00 1a 00 c8 00 00 00 ff 7f 90 01 00 00 00 00 00 00 05 01 41 00 72 00 69 00 61 00 6c 00"},
      {"XF 0", XLSFixedXFBody(0), "00 00 00 00 f5 ff 20 00 00 00 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 2", XLSFixedXFBody(2), "01 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 3", XLSFixedXFBody(3), "02 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 14", XLSFixedXFBody(14), "00 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 15", XLSFixedXFBody(15), "00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 16", XLSFixedXFBody(16), "01 00 2b 00 f5 ff 20 00 00 f8 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 17", XLSFixedXFBody(17), "01 00 29 00 f5 ff 20 00 00 f8 00 00 00 00 00 00 00 00 c0 20"},
      {"XF 20", XLSFixedXFBody(20), "01 00 09 00 f5 ff 20 00 00 f8 00 00 00 00 00 00 00 00 c0 20"},
      {"STYLE Comma and Normal", XLSStyleRecords().substr(0, 8) + XLSStyleRecords().substr(32, 8),
       "93 02 04 00 10 80 03 ff 93 02 04 00 00 80 00 ff"},
      {"BOUNDSHEET", XLSBoundSheet(0x01020304, u"Ay"),
       "85 00 0c 00 04 03 02 01 00 00 02 01 41 00 79 00"},
      {"SUPBOOK, EXTERNSHEET, EOF", XLSGlobalsTail(),
       "ae 01 04 00 01 00 01 04 17 00 08 00 01 00 00 00 00 00 00 00 0a 00 00 00"},
      {"worksheet of 256 x 65536 with grid lines", XLSWorksheetHead(65536, 256, true).substr(20),
       "00 02 0e 00 00 00 00 00 00 00 01 00 00 00 00 01 00 00 "
       "3e 02 12 00 b6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
      {"worksheet without a range", XLSWorksheetHead(0, 0, false).substr(20),
       "00 02 0e 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "3e 02 12 00 b4 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : Cases) EXPECT_EQ(Hex(c.Bytes), c.Expected) << c.Name;
  // The worksheet BOF differs from the globals BOF in its type word, 0x0010 instead of 0x0005. The
  // cases above cut the first 20 bytes off the worksheet head, so this check is the one that sees
  // them.
  EXPECT_EQ(Hex(XLSWorksheetHead(1, 1, false).substr(0, 8)), "09 08 10 00 00 06 10 00");
}

// Marks each border of a MakeStyle() style as default, which XLSXFBody writes as no line. A test
// then replaces just the borders it wants to see, and the rest of the border bits stay zero.
TcxExportCellStyle NoBorders(Byte Align, Byte Brush) {
  TcxExportCellStyle s = MakeStyle();
  s.AlignText = Align;
  for (auto& b : s.Borders) b.IsDefault = true;
  s.BrushStyle = Brush;
  return s;
}

TEST(XLSRecords, FontAndXFRecordsOfStyles) {
  // One palette serves all the cases below, because a colour index depends on what earlier calls
  // have claimed.
  TcxXLSPalette palette;
  // Size 10 becomes 200 twentieths of a point (c8 00), bold becomes weight 700 (bc 02) and
  // character set 162 becomes a2. Colours are in BGR order, so 0x0000FF is red, and as the first
  // colour claimed it gets index 63 (3f 00).
  TcxExportCellStyle fancy = MakeStyle(
      "Arial", cxFontBold | cxFontItalic | cxFontUnderline | cxFontStrikeOut, 0x0000FF, 10, 162);
  // Traced through the expected XF: 51 02 holds the line styles left 1, right 5 and top 2, so
  // width 3 is written as style 5. The word c0 1f packs the left colour 0x40 (black is automatic)
  // and, seven bits higher, the right colour 63. The bottom border stays default and leaves its
  // bits zero. The closing be 20 holds fill index 62, the green, below background 65.
  TcxExportCellStyle borders = NoBorders(cxExportAlignRight, cxBrushSolid);
  borders.Borders[cxBorderLeft] = {false, 1, 0};
  borders.Borders[cxBorderTop] = {false, 2, 0x0000FF};
  borders.Borders[cxBorderRight] = {false, 3, 0x0000FF};
  borders.BrushBkColor = 0x00FF00;
  TcxExportCellStyle window = NoBorders(cxExportAlignCenter, cxBrushSolid);
  window.BrushBkColor = cxExportWindowColor();
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Expected;
  };
  // In this order: each takes palette colours the next ones see.
  const TCase Cases[] = {
      {"plain font", XLSFontBody(MakeStyle(), palette),
       "a0 00 00 00 ff 7f 90 01 00 00 00 00 00 00 06 01 54 00 61 00 68 00 6f 00 6d 00 61 00"},
      {"bold italic underlined struck red Turkish font", XLSFontBody(fancy, palette),
       "c8 00 0b 00 3f 00 bc 02 00 00 01 00 a2 00 05 01 41 00 72 00 69 00 61 00 6c 00"},
      {"left, no borders, clear",
       XLSXFBody(NoBorders(cxExportAlignLeft, cxBrushClear), 6, 0, false, palette),
       "06 00 00 00 01 00 09 00 00 fc 00 00 00 00 00 00 00 00 c0 20"},
      {"right, merged, date, three borders, green fill", XLSXFBody(borders, 7, 14, true, palette),
       "07 00 0e 00 01 00 0b 00 20 fc 51 02 c0 1f 3f 00 00 04 be 20"},
      {"the window colour is no fill", XLSXFBody(window, 6, 5, false, palette),
       "06 00 05 00 01 00 0a 00 00 fc 00 00 00 00 00 00 00 00 c0 20"},
  };
  // The bytes were made while the array was initialised, and a braced list is evaluated from left
  // to right. The red font has therefore taken its slot before the borders ask for the same red
  // and get the same index.
  for (const auto& c : Cases) EXPECT_EQ(Hex(c.Bytes), c.Expected) << c.Name;
  // Red moved from slot 2 to 55 (index 63), green from 3 to 54 (62); what they displaced went
  // to their old slots.
  EXPECT_EQ(palette.Colors(55), 0x0000FFu);
  EXPECT_EQ(palette.Colors(54), 0x00FF00u);
  EXPECT_EQ(palette.Colors(2), XLSDefaultPaletteColor(55));
  EXPECT_EQ(palette.Colors(3), XLSDefaultPaletteColor(54));
  // FreeSlot is the next slot to be handed out, counting down from 55. Red and green took two,
  // which leaves 53.
  EXPECT_EQ(palette.FreeSlot(), 53);
  const std::string body = palette.RecordBody();
  // A two-byte count, then 56 colours of four bytes: 2 + 56 * 4 = 226. The count 56 shows as 38
  // 00, and slot 55 starts at 2 + 4 * 55 = 222.
  EXPECT_EQ(body.size(), 226u);
  EXPECT_EQ(Hex(body.substr(0, 6)), "38 00 00 00 00 00");
  EXPECT_EQ(Hex(body.substr(2 + 4 * 55)), "ff 00 00 00");
}

TEST(XLSRecords, PaletteFillsFromTheTopAndFallsBackWhenFull) {
  TcxXLSPalette palette;
  EXPECT_EQ(palette.ColorIndex(0, TcxXLSColorUse::Font), 0x7FFF);
  EXPECT_EQ(palette.ColorIndex(0, TcxXLSColorUse::Border), 0x40);
  EXPECT_EQ(palette.ColorIndex(cxExportWindowColor(), TcxXLSColorUse::Pattern), 0x40);
  EXPECT_EQ(palette.FreeSlot(), 55) << "the fixed answers take no slot";
  // 60 colours none of which is in the default palette: 56 get 63 down to 8, then the
  // automatic answers.
  for (int i = 0; i < 60; ++i) {
    // The step changes the middle byte, so the 60 colours are distinct: 0x080203, 0x080303 and so
    // on up to 0x083D03.
    const Cardinal colour = 0x010203u + Cardinal(i) * 0x000100u + 0x070000u;
    for (auto use : {TcxXLSColorUse::Font, TcxXLSColorUse::Pattern, TcxXLSColorUse::Border}) {
      // The first use of a colour claims a slot and the other two must find that slot again,
      // otherwise the index would not stay at 63 - i for all three. A slot's index is the slot
      // plus 8: slot 55 gives 63 and slot 0 gives 8.
      const Word index = palette.ColorIndex(colour, use);
      if (i < 56) EXPECT_EQ(index, 63 - i) << i;
      else EXPECT_EQ(index, use == TcxXLSColorUse::Font ? 0x7FFF : 0x40) << i;
    }
  }
  EXPECT_EQ(palette.FreeSlot(), -1);
  // The 56th colour, i = 55, went into the last free slot, 0. The four colours after it must not
  // have overwritten it.
  EXPECT_EQ(palette.Colors(0), 0x010203u + 55 * 0x000100u + 0x070000u);
}

// AddUnique answers the position of an equal body if there is one, while Add appends without
// looking. That is why "abc" gets 0 twice and then 2. The total counts a 4-byte header for each of
// the three bodies: 3 * (4 + 3) = 21.
TEST(XLSRecords, RecordListsKeepEachBodyOnce) {
  TcxXLSRecordsList list(xlsXF);
  EXPECT_EQ(list.AddUnique("abc"), 0);
  EXPECT_EQ(list.AddUnique("abd"), 1);
  EXPECT_EQ(list.AddUnique("abc"), 0);
  EXPECT_EQ(list.Add("abc"), 2);
  EXPECT_EQ(list.TotalSize(), 21);
  std::string out;
  list.Write(out);
  // The header is the record id and the body length, both little-endian words, and the body
  // follows: e0 00, 03 00, "abc".
  EXPECT_EQ(Hex(out.substr(0, 7)), "e0 00 03 00 61 62 63");
}

// The characters of string Index of a table, read back across its records.
WideString ReadSSTString(const std::vector<std::string>& Blocks, size_t& Block, size_t& Offset) {
  // Block and Offset are moved just past the string, so that the next call can go on from there.
  // On entry they must point at the string's header, which is two bytes of character count and one
  // flags byte. Only the characters are followed into the next record.
  const uint16_t count = Word16(Blocks[Block], Offset);
  EXPECT_EQ(Blocks[Block][Offset + 2], 1) << "flags byte";
  Offset += 3;
  WideString w;
  while (w.size() < count) {
    // A string that runs over a record's end goes on in the next one after a repeated flags byte,
    // so reading resumes at offset 1. The count is not repeated.
    if (Offset >= Blocks[Block].size()) {
      EXPECT_EQ(Offset, Blocks[Block].size()) << "a record ends inside a character";
      ++Block;
      EXPECT_EQ(Blocks[Block][0], 1) << "a CONTINUE record starts with the flags byte";
      Offset = 1;
    }
    EXPECT_LE(Offset + 2, Blocks[Block].size()) << "a character split across records";
    w.push_back(char16_t(Word16(Blocks[Block], Offset)));
    Offset += 2;
  }
  return w;
}

TEST(XLSSharedStrings, LongStringsContinueInRecordsOfWholeCharacters) {
  TcxXLSSharedStringTable sst;
  WideString longText;
  // The letters cycle, so a character lost or doubled where the records meet shows up when the
  // text is read back below.
  for (int i = 0; i < 5000; ++i) longText.push_back(char16_t(u'a' + i % 26));
  EXPECT_EQ(sst.Add(longText), 0);
  // 8 bytes of counts, 3 of header and 4090 characters fill the SST; 910 continue.
  ASSERT_EQ(sst.Blocks().size(), 2u);
  // 8 + 3 + 2 * 4090 = 8191. One byte of the 8192 stays unused, since half a character may not be
  // written.
  EXPECT_EQ(sst.Blocks()[0].size(), 8191u);
  // One flags byte and the remaining 910 characters: 1 + 2 * 910 = 1821.
  EXPECT_EQ(sst.Blocks()[1].size(), 1821u);
  // A string that starts when fewer than four bytes are left opens a CONTINUE record of its own.
  TcxXLSSharedStringTable tight;
  tight.Add(WideString(4090, u'x')); // 8 + 3 + 8180 = 8191 bytes
  tight.Add(u"next");
  ASSERT_EQ(tight.Blocks().size(), 2u);
  // The record begins with the string's own header, count 4 and flags 1. No extra flags byte
  // stands before it, because no string is being continued here.
  EXPECT_EQ(Hex(tight.Blocks()[1]), "04 00 01 6e 00 65 00 78 00 74 00");
  // A string whose header just fits starts there and has all its characters in the next one.
  TcxXLSSharedStringTable exact;
  exact.Add(WideString(4000, u'y'));
  exact.Add(WideString(87, u'z')); // 8 + 8003 + 177 = 8188 bytes: 4 left
  exact.Add(u"qr");
  ASSERT_EQ(exact.Blocks().size(), 2u);
  EXPECT_EQ(exact.Blocks()[0].size(), 8191u);
  // Here the header of "qr" stayed behind in the first record, so this one begins with the
  // repeated flags byte 01 and goes straight on with the characters.
  EXPECT_EQ(Hex(exact.Blocks()[1]), "01 71 00 72 00");
  // The first string starts behind the two 4-byte counts of the SST body, hence offset 8.
  size_t block = 0, offset = 8;
  for (const WideString& expected :
       {WideString(4000, u'y'), WideString(87, u'z'), WideString(u"qr")})
    EXPECT_EQ(ReadSSTString(exact.Blocks(), block, offset), expected);

  block = 0;
  offset = 8;
  EXPECT_EQ(ReadSSTString(sst.Blocks(), block, offset), longText);
  // Texts longer than 32768 characters are cut.
  TcxXLSSharedStringTable cut;
  cut.Add(WideString(40000, u'c'));
  EXPECT_EQ(Word16(cut.Blocks()[0], 8), 32768);
}

TEST(XLSSharedStrings, ExtSSTBucketsAndPositions) {
  struct TCase {
    Integer Unique, PerBucket, Buckets;
  };
  // The buckets are the strings divided by the bucket size, rounded up: 1000 / 96 gives 11 and 100
  // / 32 gives 4.
  const TCase Cases[] = {{1, 8, 1}, {8, 8, 1}, {9, 16, 1}, {100, 32, 4}, {1000, 96, 11}};
  for (const auto& c : Cases) {
    Integer d, n;
    TcxXLSSharedStringTable::ExtSSTLayout(c.Unique, d, n);
    EXPECT_EQ(d, c.PerBucket) << c.Unique;
    EXPECT_EQ(n, c.Buckets) << c.Unique;
    // Every bucket names a string that exists.
    EXPECT_LT((n - 1) * d, c.Unique);
  }
  // Each EXTSST entry points at its string's character count, in the stream and in its record.
  TcxXLSSharedStringTable sst;
  // Length and letter together repeat after 7 * 26 = 182 strings, yet both counts are expected to
  // be 1000 below. Add therefore must not merge equal texts.
  for (int i = 0; i < 1000; ++i) sst.Add(WideString(size_t(10 + i % 7), char16_t(u'A' + i % 26)));
  const Int64 position = 1000; // where the SST record would start in the stream
  // The output is filled up to the assumed position, so a stream position read from EXTSST can be
  // used directly as an index into out. A non-zero start also exposes positions counted from the
  // SST instead of from the stream.
  std::string out(size_t(position), '\0');
  sst.Write(out, position);
  EXPECT_EQ(Int64(out.size()) - position, sst.Size());
  const auto records = Records(out.substr(size_t(position)));
  const TRecord& ext = records.back();
  ASSERT_EQ(ext.Id, xlsEXTSST);
  EXPECT_EQ(Word16(ext.Body, 0), 96);
  // Two bytes for the strings per bucket, then eight for each of the 11 buckets. An entry holds a
  // four-byte stream position and a two-byte offset within the record, which is why the reads
  // below use 2 + 8 * j and 6 + 8 * j.
  ASSERT_EQ(ext.Body.size(), 2u + 8 * 11);
  EXPECT_EQ(Word32(records[0].Body, 0), 1000u);
  EXPECT_EQ(Word32(records[0].Body, 4), 1000u);
  for (int j = 0; j < 11; ++j) {
    const uint32_t at = Word32(ext.Body, 2 + 8 * size_t(j));
    const uint16_t inRecord = Word16(ext.Body, 6 + 8 * size_t(j));
    const int string = j * 96;
    // For j = 10 the string is number 960: its length is 10 + 960 % 7 = 11 and its letter is 'A' +
    // 24 = 'Y'. The letter is read at + 3, behind the count and the flags byte.
    EXPECT_EQ(Word16(out, at), 10 + string % 7) << j;
    EXPECT_EQ(Word16(out, at + 3), u'A' + string % 26) << j;
    // The record holding it starts inRecord bytes before.
    bool found = false;
    // The records were parsed from the part after the filler, so their offsets need position added
    // before they compare with stream positions.
    for (const auto& r : records)
      if (Int64(r.Offset) + position == Int64(at) - inRecord) found = true;
    EXPECT_TRUE(found) << j;
  }
  EXPECT_EQ(TcxXLSSharedStringTable().Size(), 0);
}

TEST(XLSValues, DateSerialsCountTheLeapDayOf1900) {
  struct TCase {
    TDateTime Value;
    double Serial;
    Word Format;
  };
  // TDateTime 60 is 28 February 1900 and 61 is 1 March. The workbook's calendar has a 29 February
  // between them, so dates before March are written one lower (60 as 59, 2 as 1) and later ones
  // unchanged. A bare time such as 0.5 is not shifted. The format is 14 for a date, 21 for a time
  // and 22 for both.
  const TCase Cases[] = {
      {60, 59, 14}, {61, 61, 14}, {0.5, 0.5, 21}, {59.5, 58.5, 22}, {45000.25, 45000.25, 22},
      {2, 1, 14}};
  for (const auto& c : Cases) {
    Word format = 0;
    EXPECT_EQ(XLSDateSerial(c.Value, format), c.Serial) << c.Value;
    EXPECT_EQ(format, c.Format) << c.Value;
  }
}

TEST(XLSValues, CurrencyTextsOfTheLocale) {
  struct TCase {
    const char* Text;
    bool Ok;
    int64_t Value;
  };
  TFormatSettings turkish;
  GetLocaleFormatSettings(LANG_TURKISH_TR, turkish);
  // Currency holds ten-thousandths, so 1.234,50 gives 12345000. A text needs a thousands separator
  // or the currency symbol to count: "1.234" and "12 TL" pass, "12,5" does not. The symbol may
  // stand on either side, but only once. Group lengths are not checked, so "1.23,4" reads as
  // 123.4, and the blank in "1.234,5 6" is skipped.
  const TCase TurkishCases[] = {
      {"1.234,50 TL", true, 12345000}, {"1.23.456", false, 0}, {"1.23,4", true, 1234000},
      {"12 TL", true, 120000},         {"TL 7", true, 70000},  {"12,5", false, 0},
      {"1.234", true, 12340000},       {"-1.234", false, 0},   {"12 TL TL", false, 0},
      {"1,5 TLx", false, 0},           {"", false, 0},         {"1.234,5 6", true, 12345600}};
  for (const auto& c : TurkishCases) {
    Currency v;
    EXPECT_EQ(XLSParseCurrency(c.Text, turkish, v), c.Ok) << c.Text;
    // The value is looked at only after a success; nothing is expected of v when the text is
    // refused.
    if (c.Ok) {
      EXPECT_EQ(v.Value, c.Value) << c.Text;
    }
  }
  TFormatSettings english;
  GetLocaleFormatSettings(LANG_ENGLISH_US, english);
  Currency v;
  EXPECT_TRUE(XLSParseCurrency("$1,234.56", english, v));
  EXPECT_EQ(v.Value, 12345600);
  english.ThousandSeparator = '\0';
  EXPECT_FALSE(XLSParseCurrency("1,234", english, v)) << "no separator, no currency string";
}

TEST(XLSValues, SheetNamesAreWhatTheFormatAccepts) {
  // The name is the file's base name without its extension. Characters a sheet name may not hold
  // become underscores, as do the enclosing apostrophes. An empty result turns into Sheet1, and
  // the 40 digits are cut to the 31 characters a sheet name can have.
  const std::pair<const char*, const char*> Cases[] = {
      {"/data/exports/Tüketim.xls", "Tüketim"},
      {"C:\\exports\\report.xls", "report"},
      {"/tmp/a:b\\c?d*e[f]g.xls", "c_d_e_f_g"}, // the backslash is a folder delimiter
      {"/tmp/a:b?d*e[f].xls", "a_b_d_e_f_"},
      {"/tmp/'quoted'.xls", "_quoted_"},
      {"/tmp/.xls", "Sheet1"},
      {"/tmp/0123456789012345678901234567890123456789.xls", "0123456789012345678901234567890"},
  };
  for (const auto& [file, sheet] : Cases)
    EXPECT_EQ(Cp1254ToUtf8(XLSSheetName(Utf8ToCp1254(file))), sheet) << file;
}

TEST(XLSValues, WidthsAndHeightsRoundToEvenAndStayInTheFormat) {
  // At scale 1 a pixel is 36.6 units: 64 px make 2342.4, written as 2342. A larger scale divides,
  // so 100 px at 1.25 give 3660 / 1.25 = 2928. Negative widths become 0, and the upper limit is
  // 65280, which is 255 * 256.
  const std::tuple<Integer, double, Word> Widths[] = {{100, 1.0, 3660},  {64, 1.0, 2342},
                                                      {100, 1.25, 2928}, {0, 1.0, 0},
                                                      {-5, 1.0, 0},      {5000, 1.0, 65280}};
  for (const auto& [px, scale, width] : Widths)
    EXPECT_EQ(XLSColumnWidth(px, scale), width) << px << " at " << scale;
  // 53 px is 800 twips exactly; 1.325 px a twentieth: ties go to the even neighbour.
  const std::tuple<Integer, double, Word> Heights[] = {{53, 1.0, 800}, {30, 1.0, 453},
                                                       {20, 1.0, 302}, {0, 1.0, 0},
                                                       {-1, 1.0, 0},   {100000, 1.0, 8180}};
  // 30 px make 30 / 1.325 * 20 = 452.8, written as 453. The limit of 8180 is 409 points of 20
  // twips.
  for (const auto& [px, scale, height] : Heights)
    EXPECT_EQ(XLSRowHeight(px, scale), height) << px << " at " << scale;
  EXPECT_GE(XLSScreenScale(), 1.0);
}

// ---------------------------------------------------------------------------------------------
// Compound file

uint32_t Entry(const std::string& Block, uint32_t Sector, int Index) {
  // Sector 0 starts after the 512-byte header, hence the + 1: entry 0 of sector 2 is at byte 1536.
  // A sector holds 128 entries of four bytes.
  return Word32(Block, 512 * (size_t(Sector) + 1) + 4 * size_t(Index));
}

TEST(XLSCompoundFile, SmallStreamsLiveInTheMiniStream) {
  // The smallest stream and the largest one below 4096 bytes, the size from which a stream gets
  // regular sectors of its own.
  for (Int64 size : {Int64(1), Int64(4095)}) {
    SCOPED_TRACE(size);
    TcxXLSWorkBookWriter w(size);
    const std::string& b = w.Block();
    // The block is the header, the FAT in sector 0, the directory in sector 1 and the mini FAT in
    // sector 2: 4 * 512 bytes. The stream's data is not in it and starts at sector 3.
    ASSERT_EQ(b.size(), 2048u);
    const Int64 sectors = (size + 511) / 512;
    // The padding fills up the last sector: 511 bytes for a stream of 1 byte, 1 byte for 4095.
    EXPECT_EQ(w.Padding(), sectors * 512 - size);
    EXPECT_EQ(Hex(b.substr(0, 8)), "d0 cf 11 e0 a1 b1 1a e1");
    EXPECT_EQ(Word32(b, 0x2C), 1u);
    EXPECT_EQ(Word32(b, 0x3C), 2u);
    EXPECT_EQ(Word32(b, 0x40), 1u);
    EXPECT_EQ(Word32(b, 0x44), 0xFFFFFFFEu);
    EXPECT_EQ(Word32(b, 0x4C), 0u);
    EXPECT_EQ(Word32(b, 0x50), 0xFFFFFFFFu);
    EXPECT_EQ(Entry(b, 0, 0), 0xFFFFFFFDu);
    EXPECT_EQ(Entry(b, 0, 1), 0xFFFFFFFEu);
    EXPECT_EQ(Entry(b, 0, 2), 0xFFFFFFFEu);
    // For 4095 bytes there are 8 sectors, so entries 3 to 9 point to 4 to 10 and entry 10 ends the
    // chain.
    for (Int64 k = 0; k < sectors; ++k)
      EXPECT_EQ(Entry(b, 0, int(3 + k)), k + 1 < sectors ? uint32_t(4 + k) : 0xFFFFFFFEu);
    EXPECT_EQ(Entry(b, 0, int(3 + sectors)), 0xFFFFFFFFu);
    // Mini sectors have 64 bytes, so 4095 bytes take 64 of them and 1 byte takes one. Their chain
    // is numbered from 0 inside the mini stream, not by file sectors.
    const int mini = int((size + 63) / 64);
    for (int i = 0; i < mini; ++i)
      EXPECT_EQ(Entry(b, 2, i), i + 1 < mini ? uint32_t(i + 1) : 0xFFFFFFFEu);
    EXPECT_EQ(Entry(b, 2, mini), 0xFFFFFFFFu);
    // Root entry: the mini stream container from sector 3; Workbook: mini sector 0.
    EXPECT_EQ(Hex(b.substr(1024, 22)),
              "52 00 6f 00 6f 00 74 00 20 00 45 00 6e 00 74 00 72 00 79 00 00 00");
    // The name length in bytes with its terminator (11 characters, 22 = 0x16), then the entry
    // type, 5 for the root. "Workbook" below has 9 * 2 = 0x12 and type 2, a stream. Entries are
    // 128 bytes long, so the second one is at 1152.
    EXPECT_EQ(Hex(b.substr(1024 + 0x40, 4)), "16 00 05 00");
    EXPECT_EQ(Word32(b, 1024 + 0x74), 3u);
    EXPECT_EQ(Word32(b, 1024 + 0x78), uint32_t(sectors * 512));
    EXPECT_EQ(Hex(b.substr(1152 + 0x40, 4)), "12 00 02 01");
    EXPECT_EQ(Word32(b, 1152 + 0x74), 0u);
    EXPECT_EQ(Word32(b, 1152 + 0x78), uint32_t(size));
    EXPECT_EQ(b.substr(1280, 256), std::string(256, '\0')) << "entries 2 and 3 are empty";
  }
}

TEST(XLSCompoundFile, RegularStreamsFollowTheFATAndDIFATSectors) {
  struct TCase {
    Int64 Size;
    Integer FAT, DIFAT;
  };
  // The header can list 109 FAT sectors, so the 110th needs a DIFAT sector. The last case has 365
  // - 109 = 256 left over; at 127 to a DIFAT sector that takes three, the third holding two.
  const TCase Cases[] = {{4096, 1, 0},
                         {64000, 2, 0},
                         {13840 * 512, 109, 0},
                         {13841 * 512, 110, 1},
                         {23667200, 365, 3}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Size);
    TcxXLSWorkBookWriter w(c.Size);
    const std::string& b = w.Block();
    EXPECT_EQ(w.FATSectors(), c.FAT);
    EXPECT_EQ(w.DIFATSectors(), c.DIFAT);
    const Int64 n = (c.Size + 511) / 512;
    // The FAT and DIFAT sectors and the one directory sector come before the stream. For 4096
    // bytes that makes the first stream sector 2 and the block 3 * 512 bytes with the header.
    const uint32_t first = uint32_t(c.FAT + c.DIFAT + 1);
    ASSERT_EQ(Int64(b.size()), Int64(first + 1) * 512);
    EXPECT_EQ(Word32(b, 0x2C), uint32_t(c.FAT));
    EXPECT_EQ(Word32(b, 0x44), c.DIFAT ? 111u : 0xFFFFFFFEu);
    EXPECT_EQ(Word32(b, 0x48), uint32_t(c.DIFAT));
    EXPECT_EQ(Word32(b, 1152 + 0x74), first);
    EXPECT_EQ(Word32(b, 1152 + 0x78), uint32_t(c.Size));
    EXPECT_EQ(Word32(b, 1024 + 0x74), 0xFFFFFFFEu);
    // Follow the FAT through the header's list and the DIFAT chain: every FAT sector is marked,
    // every DIFAT sector too, and the stream is one chain to its end.
    std::vector<uint32_t> fat;
    for (int i = 0; i < 109 && i < c.FAT; ++i) fat.push_back(Word32(b, 0x4C + 4 * size_t(i)));
    for (uint32_t d = Word32(b, 0x44), j = 0; j < uint32_t(c.DIFAT); ++j) {
      for (int k = 0; k < 127 && int(fat.size()) < c.FAT; ++k) fat.push_back(Entry(b, d, k));
      // The last of a DIFAT sector's 128 entries is the number of the next DIFAT sector, which is
      // why only 127 are read as FAT sectors above.
      d = Entry(b, d, 127);
    }
    ASSERT_EQ(int(fat.size()), c.FAT);
    // Sector s is described by entry s % 128 of FAT sector number s / 128. For s = 239 that is
    // entry 111 of the second FAT sector, whose place in the file comes from the collected list.
    auto next = [&](uint32_t s) { return Entry(b, fat[s / 128], int(s % 128)); };
    for (uint32_t f : fat) EXPECT_EQ(next(f), 0xFFFFFFFDu);
    EXPECT_EQ(next(1), 0xFFFFFFFEu) << "the directory";
    // DIFAT sectors are expected at 111, 239 and 367, with 127 other sectors between one and the
    // next.
    for (int j = 0; j < c.DIFAT; ++j) EXPECT_EQ(next(111 + 128 * uint32_t(j)), 0xFFFFFFFCu);
    uint32_t s = first;
    for (Int64 k = 1; k < n; ++k, ++s) ASSERT_EQ(next(s), s + 1) << k;
    EXPECT_EQ(next(s), 0xFFFFFFFEu);
    // Entries past the stream are free, and the FAT covers every sector of the file.
    EXPECT_GE(Int64(c.FAT) * 128, Int64(first) + n);
    // If the stream used up the last entry, s + 1 would index past the collected FAT list.
    if (Int64(c.FAT) * 128 > Int64(first) + n) {
      EXPECT_EQ(next(s + 1), 0xFFFFFFFFu);
    }
  }
  // 64,000 bytes: the first FAT sector is full and the second holds only free entries.
  TcxXLSWorkBookWriter w(64000);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(Entry(w.Block(), 2, i), 0xFFFFFFFFu) << i;
  // 2 FAT sectors, the directory and 125 stream sectors make exactly 128 entries, so entry 127 is
  // the end of the stream's chain.
  EXPECT_EQ(Entry(w.Block(), 0, 127), 0xFFFFFFFEu);
}

TEST(XLSCompoundFile, RefusesAnEmptyStreamAndAMissingFile) {
  for (Int64 size : {Int64(0), Int64(-1)}) {
    try {
      // The constructor itself must throw, so the failure line after it is reached only if a bad
      // size is accepted.
      TcxXLSWorkBookWriter w(size);
      ADD_FAILURE() << size;
    } catch (const EcxExportData& e) {
      EXPECT_EQ(e.Message(), "Error write XLS file");
    }
  }
  TcxXLSWorkBookWriter w(10);
  EXPECT_THROW(w.WriteHeader(nullptr), EcxExportData);
  TMemoryStream m;
  // The refused null stream must leave the writer usable: the same object then writes its whole
  // 2048-byte block.
  w.WriteHeader(&m);
  EXPECT_EQ(m.Size(), 2048);
}

} // namespace
