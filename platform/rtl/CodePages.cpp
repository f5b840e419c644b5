/*
 * Converts text between the bytes of a code page and UTF-16, both ways. The Windows-style calls
 * and the WideString helpers find their page in one table, handle UTF-8 as a case apart with no
 * entry there, and pass the work to Decode or Encode. These build the whole result in a string, so
 * a caller's buffer is touched only once the size is known to fit. Decoding reads the forward
 * tables directly; encoding searches a reverse index that each page builds on first need and
 * shares between threads.
 */
#include "platform/rtl/CodePages.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/Cp1254.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Handles.h"

namespace codepages {
extern const char16_t Cp874High[128];
extern const char16_t Cp1250High[128];
extern const char16_t Cp1251High[128];
extern const char16_t Cp1252High[128];
extern const char16_t Cp1253High[128];
extern const char16_t Cp1255High[128];
extern const char16_t Cp1256High[128];
extern const char16_t Cp1257High[128];
extern const char16_t Cp1258High[128];
extern const char16_t Cp932Single[128];
// Rows stand for lead bytes 0x81..0xFE, columns for trail bytes 0x40..0xFE; 0 marks a pair without
// a character. The pair 0x88 0x9F is row 7, column 95.
extern const char16_t Cp932Double[126][191];
extern const char16_t Cp949Single[128];
extern const char16_t Cp949Double[126][191];
extern const char16_t Cp950Single[128];
extern const char16_t Cp950Double[126][191];
} // namespace codepages

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr int FirstLead = 0x81, FirstTrail = 0x40, TrailCount = 191;

// One code page: single bytes 0x80..0xFF and, for a double-byte page, the pair table.
struct TPage {
  UINT Id;
  const char16_t* High;                 // 128 entries; 0 = undefined (or lead byte)
  const char16_t (*Double)[TrailCount]; // null for single-byte pages
  bool SingleByteUndefinedIsControl;    // undefined bytes map to U+0080..U+00FF
  // A once_flag can be neither copied nor moved, so pages are built in place and handed round by
  // pointer or reference.
  std::once_flag ReverseOnce;
  std::vector<std::pair<char16_t, uint16_t>> Reverse; // sorted by code unit; value: bytes

  // A byte leads when its row holds at least one character. High is not consulted here, so callers
  // look there first.
  bool IsLead(int B) const {
    if (!Double || B < FirstLead || B > 0xFE) return false;
    const char16_t* row = Double[B - FirstLead];
    return std::any_of(row, row + TrailCount, [](char16_t u) { return u != 0; });
  }
};

std::array<char16_t, 128> MakeCp1254High() {
  std::array<char16_t, 128> t{};
  for (int i = 0; i < 128; ++i) t[size_t(i)] = cp1254::HighHalf[size_t(i)];
  return t;
}
// Pages keeps a bare pointer to these elements, so the array must live as long as the program.
const std::array<char16_t, 128> Cp1254High = MakeCp1254High();

// Not const, because each entry also holds its lazily built reverse index.
TPage Pages[] = {
    {874, codepages::Cp874High, nullptr, true, {}, {}},
    {1250, codepages::Cp1250High, nullptr, true, {}, {}},
    {1251, codepages::Cp1251High, nullptr, true, {}, {}},
    {1252, codepages::Cp1252High, nullptr, true, {}, {}},
    {1253, codepages::Cp1253High, nullptr, true, {}, {}},
    {1254, Cp1254High.data(), nullptr, true, {}, {}},
    {1255, codepages::Cp1255High, nullptr, true, {}, {}},
    {1256, codepages::Cp1256High, nullptr, true, {}, {}},
    {1257, codepages::Cp1257High, nullptr, true, {}, {}},
    {1258, codepages::Cp1258High, nullptr, true, {}, {}},
    {932, codepages::Cp932Single, codepages::Cp932Double, false, {}, {}},
    {949, codepages::Cp949Single, codepages::Cp949Double, false, {}, {}},
    {950, codepages::Cp950Single, codepages::Cp950Double, false, {}, {}},
};

UINT Resolve(UINT CodePage) {
  return CodePage == CP_ACP || CodePage == CP_THREAD_ACP ? 1254u : CodePage;
}

// Null for CP_UTF8 as well, so callers must test for UTF-8 before they take null as an unknown
// page.
TPage* FindPage(UINT CodePage) {
  const UINT id = Resolve(CodePage);
  for (TPage& p : Pages)
    if (p.Id == id) return &p;
  return nullptr;
}

// Threads that arrive during the first build wait in call_once; afterwards the index is only read,
// so it needs no lock. Row 7, column 95 is stored as 0x889F, while single bytes stay at or below
// 0xFF, which is how Encode tells one byte from two.
const std::vector<std::pair<char16_t, uint16_t>>& ReverseOf(TPage& P) {
  std::call_once(P.ReverseOnce, [&P] {
    auto& r = P.Reverse;
    for (int b = 0x80; b < 0x100; ++b)
      if (P.High[b - 0x80]) r.push_back({P.High[b - 0x80], uint16_t(b)});
    if (P.Double)
      for (int l = 0; l < 126; ++l)
        for (int t = 0; t < TrailCount; ++t)
          if (char16_t u = P.Double[l][t])
            r.push_back({u, uint16_t(((l + FirstLead) << 8) | (t + FirstTrail))});
    // First sequence wins for characters with several (single bytes before pairs, then the
    // lower pair).
    std::stable_sort(r.begin(), r.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // unique removes only neighbouring repeats and keeps the first of each run, so it depends on
    // the stable sort before it.
    r.erase(std::unique(r.begin(), r.end(),
                        [](const auto& a, const auto& b) { return a.first == b.first; }),
            r.end());
    // Big5 has two characters twice (as radicals and as ideographs); Windows writes the
    // ideograph's sequence.
    if (P.Id == 950)
      for (auto& e : r) {
        // Only the value changes, not the key, so the order that the binary search needs is kept.
        if (e.first == 0x5341) e.second = 0xA451;
        if (e.first == 0x5345) e.second = 0xA4CA;
      }
  });
  return P.Reverse;
}

// Decodes to UTF-16; false on an invalid sequence when Strict.
bool Decode(TPage* Page, bool Utf8, const unsigned char* S, size_t N, bool Strict,
            std::u16string& Out) {
  // Page may be null when Utf8 is set: neither the ASCII nor the UTF-8 branch touches it. On
  // failure Out keeps what was decoded so far.
  size_t i = 0;
  while (i < N) {
    const unsigned char b = S[i];
    if (b < 0x80) {
      Out += char16_t(b);
      ++i;
      continue;
    }
    if (Utf8) {
      int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      char32_t u = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
      // A sequence cut off by the end of the input is refused here, before its missing bytes could
      // be read.
      bool ok = len > 0 && i + size_t(len) <= N;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      for (int k = 1; ok && k < len; ++k) {
        const unsigned char c = S[i + size_t(k)];
        if ((c & 0xC0) != 0x80) ok = false;
        u = (u << 6) | (c & 0x3F);
      }
      // Refuses values written with more bytes than they need, surrogates, and anything above
      // U+10FFFF. E0 80 80 would give 0, which is below 0x800 and so fails.
      if (ok && ((len == 3 && (u < 0x800 || (u >= 0xD800 && u < 0xE000))) ||
                 (len == 4 && (u < 0x10000 || u > 0x10FFFF))))
        ok = false;
      if (!ok) {
        if (Strict) return false;
        Out += Replacement;
        // Only one byte is skipped and the next is judged afresh, so a text ending in the cut
        // sequence E2 82 yields two replacements.
        ++i;
        continue;
      }
      // Beyond 16 bits a surrogate pair is written: U+1F600 leaves 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      if (u >= 0x10000) {
        u -= 0x10000;
        Out += char16_t(0xD800 + (u >> 10));
        Out += char16_t(0xDC00 + (u & 0x3FF));
      } else {
        Out += char16_t(u);
      }
      i += size_t(len);
      continue;
    }
    if (char16_t u = Page->High[b - 0x80]) {
      Out += u;
      ++i;
      continue;
    }
    if (Page->IsLead(b)) {
      if (i + 1 < N) {
        const int t = S[i + 1];
        if (t >= FirstTrail && t < FirstTrail + TrailCount)
          if (char16_t u = Page->Double[b - FirstLead][t - FirstTrail]) {
            Out += u;
            i += 2;
            continue;
          }
      }
      if (Strict) return false;
      Out += Replacement;
      // A following byte of 0x40 or more is swallowed with the lead byte; a lower one, such as a
      // line feed, is kept and decoded by itself.
      i += i + 1 < N && S[i + 1] >= FirstTrail ? 2 : 1;
      continue;
    }
    if (Strict) return false;
    Out += Page->SingleByteUndefinedIsControl ? char16_t(b) : Replacement;
    ++i;
  }
  return true;
}

// Encodes UTF-16; UsedDefault tells whether DefaultChar was needed. False on an invalid
// sequence when Strict (UTF-8 only).
bool Encode(TPage* Page, bool Utf8, const char16_t* S, size_t N, const std::string& DefaultChar,
            bool Strict, std::string& Out, bool& UsedDefault) {
  UsedDefault = false;
  for (size_t i = 0; i < N; ++i) {
    char32_t u = S[i];
    if (u < 0x80) {
      Out += char(u);
      continue;
    }
    if (Utf8) {
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < N && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
        // Joins the pair, the reverse of the split in Decode, and steps over its second half.
        u = 0x10000 + ((u - 0xD800) << 10) + (S[i + 1] - 0xDC00);
        ++i;
      } else if (u >= 0xD800 && u < 0xE000) {
        // Any surrogate that gets here is alone, including a high one at the very end of the text.
        if (Strict) return false;
        u = Replacement;
      }
      // The branches write all but the last byte, which the line after them adds: U+20AC gives E2
      // 82 here, then AC.
      if (u < 0x800) {
        Out += char(0xC0 | (u >> 6));
      } else if (u < 0x10000) {
        Out += char(0xE0 | (u >> 12));
        Out += char(0x80 | ((u >> 6) & 0x3F));
      } else {
        Out += char(0xF0 | (u >> 18));
        Out += char(0x80 | ((u >> 12) & 0x3F));
        Out += char(0x80 | ((u >> 6) & 0x3F));
      }
      if (u >= 0x80) Out += char(0x80 | (u & 0x3F));
      continue;
    }
    // Units are looked up singly, so a surrogate pair that the index lacks produces DefaultChar
    // twice.
    const auto& rev = ReverseOf(*Page);
    auto it = std::lower_bound(rev.begin(), rev.end(), char16_t(u),
                               [](const auto& e, char16_t v) { return e.first < v; });
    if (it != rev.end() && it->first == u) {
      if (it->second > 0xFF) Out += char(it->second >> 8);
      Out += char(it->second & 0xFF);
    } else if (Page->SingleByteUndefinedIsControl && u < 0x100 && Page->High[u - 0x80] == 0) {
      // ASCII was dealt with above, so u is 0x80..0xFF and its index into High stays within the
      // 128 entries.
      Out += char(u); // the C1 control of an undefined byte round-trips
    } else {
      Out += DefaultChar;
      UsedDefault = true;
    }
  }
  return true;
}

} // namespace

UINT GetACP() { return 1254; }
// Only reported: Pages has no entry for 857, so conversions treat it as an unknown page.
UINT GetOEMCP() { return 857; }
bool IsValidCodePage(UINT CodePage) { return CodePage == CP_UTF8 || FindPage(CodePage) != nullptr; }
bool IsDBCSLeadByte(Byte) { return false; }
bool IsDBCSLeadByteEx(UINT CodePage, Byte TestChar) {
  TPage* p = FindPage(CodePage);
  // Same order as in Decode: a byte that is a character by itself does not count as a lead byte.
  return p && TestChar >= 0x80 && p->High[TestChar - 0x80] == 0 && p->IsLead(TestChar);
}
Byte GetDefFontCharSet() { return 162; }

UINT CharSetToCodePage(Byte CharSet) {
  switch (CharSet) {
  case 0: return 1252;   // ANSI
  case 128: return 932;  // Shift-JIS
  case 129: return 949;  // Hangeul
  case 136: return 950;  // Chinese Big5
  case 161: return 1253; // Greek
  case 162: return 1254; // Turkish
  case 163: return 1258; // Vietnamese
  case 177: return 1255; // Hebrew
  case 178: return 1256; // Arabic
  case 186: return 1257; // Baltic
  case 204: return 1251; // Russian
  case 222: return 874;  // Thai
  case 238: return 1250; // East Europe
  default: return GetACP();
  }
}

int MultiByteToWideChar(UINT CodePage, DWORD Flags, LPCSTR MultiByteStr, int MultiByte,
                        LPWSTR WideCharStr, int WideChar) {
  TPage* page = FindPage(CodePage);
  const bool utf8 = CodePage == CP_UTF8;
  if ((!page && !utf8) || !MultiByteStr || MultiByte == 0 || MultiByte < -1 || WideChar < 0 ||
      (WideChar > 0 && !WideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = MultiByte == -1 ? std::strlen(MultiByteStr) + 1 : size_t(MultiByte);
  std::u16string out;
  // Enough for every page, since no byte yields more than one UTF-16 unit.
  out.reserve(n);
  if (!Decode(page, utf8, reinterpret_cast<const unsigned char*>(MultiByteStr), n,
              (Flags & MB_ERR_INVALID_CHARS) != 0, out)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // The size query decodes the whole text too, so strict mode reports invalid input already at
  // this stage.
  if (WideChar == 0) return int(out.size());
  if (out.size() > size_t(WideChar)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), WideCharStr);
  return int(out.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD Flags, LPCWSTR WideCharStr, int WideChar,
                        LPSTR MultiByteStr, int MultiByte, LPCSTR DefaultChar,
                        LPBOOL UsedDefaultChar) {
  TPage* page = FindPage(CodePage);
  const bool utf8 = CodePage == CP_UTF8;
  if ((!page && !utf8) || !WideCharStr || WideChar == 0 || WideChar < -1 || MultiByte < 0 ||
      (MultiByte > 0 && !MultiByteStr) || (utf8 && (DefaultChar || UsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (WideChar == -1) {
    while (WideCharStr[n]) ++n;
    ++n;
  } else {
    n = size_t(WideChar);
  }
  std::string out;
  out.reserve(n);
  bool used = false;
  // Only the first byte of DefaultChar is used; a null or empty one gives "?".
  const std::string def = DefaultChar && *DefaultChar ? std::string(DefaultChar, 1) : "?";
  if (!Encode(page, utf8, WideCharStr, n, def, (Flags & WC_ERR_INVALID_CHARS) != 0, out, used)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Set before the size checks, so a size query or a buffer that is too small still reports it.
  if (UsedDefaultChar) *UsedDefaultChar = used ? 1 : 0;
  if (MultiByte == 0) return int(out.size());
  if (out.size() > size_t(MultiByte)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(MultiByteStr, out.data(), out.size());
  return int(out.size());
}

WideString StringToWide(std::string_view S, UINT CodePage) {
  TPage* page = FindPage(CodePage);
  const bool utf8 = CodePage == CP_UTF8;
  if (!page && !utf8)
    throw EConvertError("Code page " + std::to_string(CodePage) + " is not supported");
  std::u16string out;
  // The result can be ignored because Decode fails only in strict mode; bad input turns into
  // substitutes instead.
  Decode(page, utf8, reinterpret_cast<const unsigned char*>(S.data()), S.size(), false, out);
  return out;
}

std::string WideToString(const WideString& S, UINT CodePage) {
  TPage* page = FindPage(CodePage);
  const bool utf8 = CodePage == CP_UTF8;
  if (!page && !utf8)
    throw EConvertError("Code page " + std::to_string(CodePage) + " is not supported");
  std::string out;
  // Encode sets this first thing. The value is dropped, so callers do not learn that a "?"
  // replaced something.
  bool used;
  Encode(page, utf8, S.data(), S.size(), "?", false, out, used);
  return out;
}

WideString AnsiToWide(const AnsiString& S) { return StringToWide(S, 1254); }
AnsiString WideToAnsi(const WideString& S) { return WideToString(S, 1254); }
WideString Utf8ToWide(std::string_view S) { return StringToWide(S, CP_UTF8); }
std::string WideToUtf8(const WideString& S) { return WideToString(S, CP_UTF8); }
