#include "grid/data/cxLike.h"

#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TcxLikePattern::TcxLikePattern(std::string_view Pattern, char Percent, char Underscore) {
  // Runs of percents collapse to one, except that a trailing run of two or more stands for "at
  // least one character" (see the header): AnyChar then AnyRun.
  size_t i = 0;
  while (i < Pattern.size()) {
    const char c = Pattern[i];
    if (c == Percent) {
      size_t run = 0;
      while (i < Pattern.size() && Pattern[i] == Percent) {
        ++run;
        ++i;
      }
      if (run >= 2 && i == Pattern.size()) FItems.push_back({TToken::AnyChar, 0});
      FItems.push_back({TToken::AnyRun, 0});
      continue;
    }
    FItems.push_back({c == Underscore ? TToken::AnyChar : TToken::Literal, c});
    ++i;
  }

  // Shapes with a literal core run as plain searches.
  const size_t n = FItems.size();
  const bool leading = n > 0 && FItems.front().Kind == TToken::AnyRun;
  const bool trailing = n > 1 && FItems.back().Kind == TToken::AnyRun;
  const size_t from = leading ? 1 : 0, to = n - (trailing ? 1 : 0);
  bool literal = from <= to;
  for (size_t k = from; literal && k < to; ++k) literal = FItems[k].Kind == TToken::Literal;
  if (!literal || (leading && n == 1)) {
    FShape = TShape::General;
    return;
  }
  for (size_t k = from; k < to; ++k) FLiteral += FItems[k].Ch;
  for (char c : FLiteral) FLiteralWord = FLiteralWord << 8 | Byte(c);
  FShape = leading ? (trailing ? TShape::Contains : TShape::Suffix)
                   : (trailing ? TShape::Prefix : TShape::Exact);
}

namespace {
// Whether Literal (not empty) occurs in Text, for the texts of a filter pass: short, random, one
// per record. A literal of up to 8 characters is compared as one word against a window rolled
// along the text, without a branch on the text (random texts defeat the branch predictor of a
// character-by-character scan, and a library search pays a call for every occurrence of the
// first character); longer literals and long texts use the library search.
bool Contains(std::string_view Text, std::string_view Literal, uint64_t LiteralWord) {
  constexpr size_t LongText = 256;
  const size_t n = Text.size(), m = Literal.size();
  if (n < m) return false;
  if (m > 8 || n > LongText) return Text.find(Literal) != std::string_view::npos;
#if defined(__SSE2__)
  // A text of 8 to 16 bytes at once, read as its first and its last 8 bytes (they overlap below
  // 16): a bit per byte where each literal character stands, brought to the byte's place in the
  // text, shifted onto the literal's first position and combined; a start is kept only where the
  // whole literal lies inside the text.
  if (n >= 8 && n <= 16) {
    uint64_t first, last;
    std::memcpy(&first, Text.data(), 8);
    std::memcpy(&last, Text.data() + n - 8, 8);
    const __m128i text = _mm_set_epi64x(int64_t(last), int64_t(first));
    unsigned starts = (1u << (n - m + 1)) - 1;
    for (size_t k = 0; k < m; ++k) {
      const unsigned halves =
          unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8(Literal[k]))));
      starts &= ((halves & 0xFF) | (halves >> 8) << (n - 8)) >> k;
    }
    return starts != 0;
  }
#endif
  const uint64_t mask = m == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * m)) - 1;
  uint64_t window = 0;
  for (size_t i = 0; i + 1 < m; ++i) window = window << 8 | Byte(Text[i]);
  bool found = false;
  for (size_t i = m - 1; i < n; ++i) {
    window = (window << 8 | Byte(Text[i])) & mask;
    found |= window == LiteralWord;
  }
  return found;
}
} // namespace

bool TcxLikePattern::Matches(std::string_view Text) const {
  switch (FShape) {
  case TShape::Exact: return Text == FLiteral;
  case TShape::Contains: return FLiteral.empty() || Contains(Text, FLiteral, FLiteralWord);
  case TShape::Prefix: return Text.substr(0, FLiteral.size()) == FLiteral;
  case TShape::Suffix:
    return Text.size() >= FLiteral.size() && Text.substr(Text.size() - FLiteral.size()) == FLiteral;
  case TShape::General: break;
  }
  // Greedy scan: on a mismatch, the last any-run swallows one more character and the pattern
  // after it is tried again from there.
  const size_t n = Text.size(), m = FItems.size();
  size_t t = 0, p = 0, starP = m, starT = 0;
  while (t < n) {
    if (p < m && FItems[p].Kind == TToken::AnyRun) {
      starP = p++;
      starT = t;
    } else if (p < m && (FItems[p].Kind == TToken::AnyChar || FItems[p].Ch == Text[t])) {
      ++p;
      ++t;
    } else if (starP < m) {
      p = starP + 1;
      t = ++starT;
    } else return false;
  }
  while (p < m && FItems[p].Kind == TToken::AnyRun) ++p;
  return p == m;
}

bool LikeMatches(std::string_view Text, std::string_view Pattern, char Percent, char Underscore) {
  return TcxLikePattern(Pattern, Percent, Underscore).Matches(Text);
}
