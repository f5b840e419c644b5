#pragma once
// LIKE matching of filter conditions: case-sensitive, byte by byte, with a configurable any-run
// wildcard (percent) and one-character wildcard (underscore). Case folding is the caller's.
//
// The rules: a final percent matches any rest of the text, the empty rest included; a percent
// that is not the last pattern character matches only where at least one text character is
// left at its place (so '%%' does not match the empty text and 'a%%' does not match 'a', while
// '%' and 'a%' do). That last rule is kept on purpose: stored filters rely on its results.
//
// The pattern is compiled once into tokens in which the quirk is made explicit (a trailing run
// of two or more percents means "one character or more"); matching is then the greedy wildcard
// scan, at worst proportional to text length times pattern length, never exponential.

#include <string_view>
#include <vector>

#include "platform/rtl/System.h"

class TcxLikePattern {
public:
  TcxLikePattern() = default;
  TcxLikePattern(std::string_view Pattern, char Percent, char Underscore);
  bool Matches(std::string_view Text) const;

private:
  enum class TToken : Byte { Literal, AnyChar, AnyRun };
  struct TItem {
    TToken Kind;
    char Ch;
  };
  enum class TShape : Byte { General, Exact, Contains, Prefix, Suffix };
  std::vector<TItem> FItems;
  std::string FLiteral;      // the literal of the shapes other than General
  uint64_t FLiteralWord = 0; // its first 8 bytes, big-endian, for the search of Contains
  TShape FShape = TShape::Exact;
};

// One match, compiling the pattern on the spot.
bool LikeMatches(std::string_view Text, std::string_view Pattern, char Percent, char Underscore);
