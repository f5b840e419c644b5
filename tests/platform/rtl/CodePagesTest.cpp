/*
 * Checks the conversions between code page bytes and UTF-16 against fixed values, by round trips
 * over whole pages, and at the edges of the call contract. Two helpers run the usual pair of
 * calls, one to learn the size and one to fill the buffer, and turn a result of 0 into the text
 * "<fail>", so that a test can compare success and failure alike. The error code is read straight
 * after the failing call, before another conversion can replace it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Handles.h"

namespace {

// The length is passed explicitly, so no terminating NUL is counted or converted. The second call
// must report the same count as the first, or the test fails. Empty Bytes also give "<fail>",
// since a length of 0 is refused by the call itself.
std::u16string Decode(UINT Page, const std::string& Bytes, DWORD Flags = 0) {
  int n = MultiByteToWideChar(Page, Flags, Bytes.data(), int(Bytes.size()), nullptr, 0);
  if (n == 0) return u"<fail>";
  std::u16string out(size_t(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(Page, Flags, Bytes.data(), int(Bytes.size()), out.data(), n), n);
  return out;
}

std::string Encode(UINT Page, const std::u16string& Text, bool* UsedDefault = nullptr,
                   const char* DefaultChar = nullptr) {
  BOOL used = 0;
  // UTF-8 refuses a used-default pointer with ERROR_INVALID_PARAMETER, so it gets null. For that
  // page the flag handed back is therefore false, even when a replacement character was written.
  LPBOOL usedPtr = Page == CP_UTF8 ? nullptr : &used;
  int n =
      WideCharToMultiByte(Page, 0, Text.data(), int(Text.size()), nullptr, 0, DefaultChar, usedPtr);
  if (n == 0) return "<fail>";
  std::string out(size_t(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(Page, 0, Text.data(), int(Text.size()), out.data(), n, DefaultChar,
                                usedPtr),
            n);
  // Reached only on success: after "<fail>" the caller's flag keeps its old value.
  if (UsedDefault) *UsedDefault = used != 0;
  return out;
}

} // namespace

// Anchor values: python3 codecs (bytes.decode / str.encode), computed once.
TEST(CodePages, AnchorCharactersOfEveryPage) {
  struct Case {
    UINT Page;
    std::string Bytes;
    std::u16string Text;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x7Ba" would
  // be read as one escape. The 932 case is six bytes, 93 FA, 96 7B, 61 and B1, and makes four
  // characters, two from pairs and two from single bytes.
  const Case cases[] = {
      {1250, "\x8A\xB9", u"\u0160\u0105"},
      {1251, "\xC0\xFF", u"\u0410\u044F"},
      {1252, "\x80\x9F", u"\u20AC\u0178"},
      {1253, "\xC1", u"\u0391"},
      {1254, "\xD0\xDD\xFD\xFE", u"\u011E\u0130\u0131\u015F"},
      {CP_ACP, "\xD0", u"\u011E"},
      {1255, "\xE0\xCA", u"\u05D0\u05BA"},
      {1256, "\xC7", u"\u0627"},
      {1257, "\xC0", u"\u0104"},
      {1258, "\xD2", u"\u0309"},
      {874, "\xA1", u"\u0E01"},
      {932,
       "\x93\xFA\x96\x7B"
       "a\xB1",
       u"\u65E5\u672Ca\uFF71"},
      {949, "\xC7\xD1", u"\uD55C"},
      {950, "\xA4\xA4", u"\u4E2D"},
      {950, "\xA4\x51\xA4\xCA", u"\u5341\u5345"}, // written as ideographs, not as radicals
      {CP_UTF8, "\xC4\x9F\xF0\x9F\x98\x80", u"\u011F\U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Page);
    EXPECT_EQ(Decode(c.Page, c.Bytes), c.Text);
    EXPECT_EQ(Encode(c.Page, c.Text), c.Bytes);
  }
}

// Every byte and pair a page defines decodes to one character that encodes back to a sequence
// decoding to the same character (pages with duplicate sequences keep one of them).
TEST(CodePages, EveryDefinedSequenceRoundTrips) {
  for (UINT page :
       {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 932u, 949u, 950u}) {
    SCOPED_TRACE(page);
    int defined = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
      std::vector<std::string> sequences;
      // In a double-byte page a lead byte stands for nothing alone, so it is tried with each trail
      // from 0x40 to 0xFE. Other bytes from 0x80 up are tried singly.
      if (IsDBCSLeadByteEx(page, Byte(lead))) {
        for (int trail = 0x40; trail < 0xFF; ++trail)
          sequences.push_back(std::string{char(lead), char(trail)});
      } else {
        sequences.push_back(std::string(1, char(lead)));
      }
      for (const auto& seq : sequences) {
        // The strict flag makes undefined sequences fail and so be skipped. Without it they would
        // come back as substitute characters and be counted as defined.
        std::u16string u = Decode(page, seq, MB_ERR_INVALID_CHARS);
        if (u == u"<fail>") continue;
        ++defined;
        ASSERT_EQ(u.size(), 1u) << std::hex << lead;
        // Starts as true so that the check below shows Encode really cleared it.
        bool used = true;
        const std::string back = Encode(page, u, &used);
        ASSERT_FALSE(used) << std::hex << int(u[0]);
        ASSERT_EQ(Decode(page, back), u);
      }
    }
    // Keeps the loop from passing by skipping everything. A page without lead bytes has at most
    // 128 sequences here.
    EXPECT_GT(defined, 90);
  }
}

TEST(CodePages, UndefinedAndInvalidInput) {
  // Undefined single bytes become the C1 control of that value, or fail when asked to.
  EXPECT_EQ(Decode(1253, "\xAA"), u"\u00AA");
  EXPECT_EQ(Decode(1253, "\xAA", MB_ERR_INVALID_CHARS), u"<fail>");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(Encode(1253, u"\u00AA"), "\xAA");
  // A cut double-byte sequence and invalid UTF-8.
  EXPECT_EQ(Decode(932, "a\x93"), u"a\uFFFD");
  EXPECT_EQ(Decode(932, "a\x93", MB_ERR_INVALID_CHARS), u"<fail>");
  EXPECT_EQ(Decode(CP_UTF8, "a\xC3"), u"a\uFFFD");
  // Each byte of the refused three-byte form gets its own U+FFFD, so three bytes give three.
  EXPECT_EQ(Decode(CP_UTF8, "\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
  EXPECT_EQ(Decode(CP_UTF8, "\xC0\xAF"), u"\uFFFD\uFFFD");           // overlong
  EXPECT_EQ(Decode(CP_UTF8, "\xE2\x82", MB_ERR_INVALID_CHARS), u"<fail>");
  // Characters the page lacks: the default character, and the flag says so.
  bool used = false;
  EXPECT_EQ(Encode(1254, u"a\u65E5", &used), "a?");
  EXPECT_TRUE(used);
  EXPECT_EQ(Encode(1254, u"\u65E5", &used, "*"), "*");
  EXPECT_EQ(Encode(1252, u"\u011F", &used), "?"); // no best fit to 'g'
  // A lone high surrogate has no UTF-8 form and is written as EF BF BD, which is U+FFFD. The
  // literal is split to keep 'b' out of the hex escape.
  EXPECT_EQ(Encode(CP_UTF8,
                   u"a\xD800"
                   "b"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(CodePages, BufferSizesAndArgumentsFollowTheApi) {
  const char* text = "\xD0ok";                                      // NUL-terminated
  EXPECT_EQ(MultiByteToWideChar(1254, 0, text, -1, nullptr, 0), 4); // with the NUL
  WideChar buf[8];
  // The filler makes a write past the given size visible.
  for (auto& c : buf) c = u'#';
  EXPECT_EQ(MultiByteToWideChar(1254, 0, text, -1, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf[3], u'#'); // nothing written past the given size
  ASSERT_EQ(MultiByteToWideChar(1254, 0, text, -1, buf, 4), 4);
  EXPECT_EQ(std::u16string(buf, 4), std::u16string(u"\u011Eok\0", 4));
  EXPECT_EQ(MultiByteToWideChar(1254, 0, text, 0, buf, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, text, -1, buf, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, text, -1, buf, 4), 0);

  const WideChar wide[] = u"\u011Fx";
  char out[8] = "#######";
  EXPECT_EQ(WideCharToMultiByte(1254, 0, wide, -1, nullptr, 0, nullptr, nullptr), 3);
  // This character takes two bytes in page 932, so room for one byte must fail rather than leave
  // half a pair.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5", 1, out, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(out[1], '#');
  EXPECT_EQ(WideCharToMultiByte(1254, 0, wide, -1, out, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(out, "\xF0x");
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePages, SystemAnswersAndHelpers) {
  EXPECT_EQ(GetACP(), 1254u);
  EXPECT_FALSE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xB1)); // half-width katakana: a single byte
  EXPECT_FALSE(IsDBCSLeadByteEx(1254, 0x81));
  EXPECT_EQ(GetDefFontCharSet(), 162);
  EXPECT_EQ(CharSetToCodePage(128), 932u); // Shift-JIS
  EXPECT_EQ(CharSetToCodePage(1), 1254u);  // default set
  EXPECT_TRUE(IsValidCodePage(950));
  EXPECT_FALSE(IsValidCodePage(437));
  EXPECT_EQ(AnsiToWide("Sayaç"_a), u"Sayaç");
  // Page 1254 has the Turkish letters but not the ideograph, which turns into the default '?'.
  EXPECT_EQ(WideToAnsi(u"Işık 日"), "Işık ?"_a);
  EXPECT_EQ(WideToUtf8(Utf8ToWide("ğ😀")), "ğ😀");
  EXPECT_EQ(StringToWide("\xC7\xD1", 949), u"\uD55C");
  EXPECT_THROW(StringToWide("x", 437), EConvertError);
}
