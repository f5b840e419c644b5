#include "grid/data/cxLike.h"

#include <string>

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
  FShape = leading ? (trailing ? TShape::Contains : TShape::Suffix)
                   : (trailing ? TShape::Prefix : TShape::Exact);
}

bool TcxLikePattern::Matches(std::string_view Text) const {
  switch (FShape) {
  case TShape::Exact: return Text == FLiteral;
  case TShape::Contains: return Text.find(FLiteral) != std::string_view::npos;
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
