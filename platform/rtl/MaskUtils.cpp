// Edit masks: reading "mask;save-literals;blank", laying texts into the positions and back, and
// checking a shown text against the mask.

#include "platform/rtl/MaskUtils.h"

#include <algorithm>

#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EDBEditError, Exception)

namespace {
// Letters of the code page: whatever has a case of its other own, and the sharp s.
bool IsLetter(char C) {
  return AnsiUpperChar(C) != C || AnsiLowerChar(C) != C || static_cast<unsigned char>(C) == 0xDF;
}
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The unescaped semicolons split the mask from its save-literals and blank fields.
std::vector<size_t> FieldBreaks(const AnsiString& Mask) {
  std::vector<size_t> at;
  for (size_t i = 0; i < Mask.size(); ++i) {
    if (Mask[i] == '\\') ++i;
    else if (Mask[i] == ';') at.push_back(i);
  }
  return at;
}
} // namespace

// Turns the mask into one item for each shown position; case marks, '!' and backslashes take no
// position. For "99/99;0;_" the breaks are 5 and 7, so the mask is "99/99", literals are not saved
// and the blank is '_'.
TEditMask::TEditMask(const AnsiString& Mask) {
  const std::vector<size_t> breaks = FieldBreaks(Mask);
  const size_t end = breaks.empty() ? Mask.size() : breaks[0];
  if (breaks.size() >= 1) {
    const AnsiString save = Mask.substr(
        breaks[0] + 1, breaks.size() >= 2 ? breaks[1] - breaks[0] - 1 : AnsiString::npos);
    // Only a field that starts with '0' turns saving off; an empty field turns it on.
    FSaveLiterals = save.empty() || save[0] != '0';
  }
  if (breaks.size() >= 2 && breaks[1] + 1 < Mask.size()) FBlank = Mask[breaks[1] + 1];
  // The case in force for the input positions that follow. The lambda below captures it by
  // reference, so each item takes the value at its own place: in ">L<L<>L" the letters are upper,
  // lower and unchanged.
  TCase kase = TCase::None;
  for (size_t i = 0; i < end; ++i) {
    const char c = Mask[i];
    auto input = [&](TKind Kind, bool Required) { FItems.push_back({Kind, Required, kase, 0}); };
    switch (c) {
    case '!': FLeadingBlanks = true; break;
    case '>': kase = TCase::Upper; break;
    case '<':
      if (i + 1 < end && Mask[i + 1] == '>') {
        kase = TCase::None;
        ++i;
      } else {
        kase = TCase::Lower;
      }
      break;
    case '\\':
      // A backslash with nothing after it has no character to make literal, so the mask is
      // refused.
      if (i + 1 >= end) throw EDBEditError("Invalid input value");
      FItems.push_back({TKind::Literal, false, TCase::None, Mask[++i]});
      break;
    case 'L': input(TKind::Letter, true); break;
    case 'l': input(TKind::Letter, false); break;
    case 'A': input(TKind::AlphaNum, true); break;
    case 'a': input(TKind::AlphaNum, false); break;
    case 'C': input(TKind::Any, true); break;
    case 'c': input(TKind::Any, false); break;
    case '0': input(TKind::Digit, true); break;
    case '9': input(TKind::Digit, false); break;
    case '#': input(TKind::DigitOrSign, false); break;
    case ':':
      // The separator is copied when the mask is built. After a locale change an existing mask
      // keeps the old one and must be built again. An escaped ':' or '/' stays as written.
      FItems.push_back({TKind::Literal, false, TCase::None, FormatSettings.TimeSeparator});
      break;
    case '/':
      FItems.push_back({TKind::Literal, false, TCase::None, FormatSettings.DateSeparator});
      break;
    case '_': FItems.push_back({TKind::Literal, false, TCase::None, ' '}); break;
    default: FItems.push_back({TKind::Literal, false, TCase::None, c}); break;
    }
  }
}

// False outside the mask as well, so false alone does not prove an input position; callers check
// the range themselves.
bool TEditMask::IsLiteral(int Pos) const {
  return Pos >= 0 && Pos < Length() && FItems[size_t(Pos)].Kind == TKind::Literal;
}

bool TEditMask::IsRequired(int Pos) const {
  return Pos >= 0 && Pos < Length() && FItems[size_t(Pos)].Required;
}

// C is both input and output: it gets the position's case only when accepted and is unchanged on
// refusal. Literal positions accept nothing.
bool TEditMask::Accepts(int Pos, char& C) const {
  if (Pos < 0 || Pos >= Length()) return false;
  const TItem& it = FItems[size_t(Pos)];
  bool ok = false;
  switch (it.Kind) {
  case TKind::Literal: return false;
  case TKind::Letter: ok = IsLetter(C); break;
  case TKind::AlphaNum: ok = IsLetter(C) || IsDigit(C); break;
  // The unsigned compare lets code-page letters above 127 through; as signed chars they would be
  // negative and fail.
  case TKind::Any: ok = static_cast<unsigned char>(C) >= 32; break;
  case TKind::Digit: ok = IsDigit(C); break;
  case TKind::DigitOrSign: ok = IsDigit(C) || C == '+' || C == '-'; break;
  }
  if (!ok) return false;
  if (it.Case == TCase::Upper) C = AnsiUpperChar(C);
  else if (it.Case == TCase::Lower) C = AnsiLowerChar(C);
  return true;
}

// Pos itself counts when it takes input. In "00/00", 2 gives 3; with no input position left the
// result is Length().
int TEditMask::NextInput(int Pos) const {
  Pos = std::max(Pos, 0);
  while (Pos < Length() && IsLiteral(Pos)) ++Pos;
  return std::min(Pos, Length());
}

// The mirror of NextInput: in "00/00", 2 gives 1, and -1 means there is no input position at or
// before Pos.
int TEditMask::PriorInput(int Pos) const {
  Pos = std::min(Pos, Length() - 1);
  while (Pos >= 0 && IsLiteral(Pos)) --Pos;
  return Pos;
}

// Lays out the value without checking its characters against the mask; FirstInvalid does that. The
// result has one character for each position.
AnsiString TEditMask::Format(const AnsiString& Value, char BlankChar) const {
  AnsiString out;
  out.reserve(FItems.size());
  auto cased = [this](int Pos, char C) {
    const TCase k = FItems[size_t(Pos)].Case;
    return k == TCase::Upper ? AnsiUpperChar(C) : k == TCase::Lower ? AnsiLowerChar(C) : C;
  };
  const int n = Length();
  if (!FSaveLiterals) {
    // The value holds the input characters only.
    int inputs = 0;
    for (const TItem& it : FItems) inputs += it.Kind != TKind::Literal;
    // With leading blanks a short value moves right: three inputs and "12" give a pad of 1, so the
    // first position stays blank. Characters beyond the last input are dropped.
    const int pad = FLeadingBlanks ? std::max(0, inputs - int(Value.size())) : 0;
    int k = 0, v = 0;
    for (int i = 0; i < n; ++i) {
      if (IsLiteral(i)) {
        out += FItems[size_t(i)].Literal;
        continue;
      }
      const bool filled = k++ >= pad && v < int(Value.size());
      const char c = filled ? Value[size_t(v++)] : ' ';
      out += c == ' ' ? BlankChar : cased(i, c);
    }
    return out;
  }
  // The value holds the literals too: each field between literals takes the value's characters
  // up to the literal that ends it.
  size_t v = 0;
  // Under a '.' date separator, "1.2.2024" in "00/00/0000" gives "1 .2 .2024". v does not pass the
  // value's end, which keeps substr valid when the value runs out.
  for (int i = 0; i < n;) {
    if (IsLiteral(i)) {
      const char lit = FItems[size_t(i)].Literal;
      if (v < Value.size() && Value[v] == lit) ++v;
      out += lit;
      ++i;
      continue;
    }
    int j = i;
    while (j < n && !IsLiteral(j)) ++j;
    const int width = j - i;
    // A value without the literal that ends the field gives the field as many characters as
    // it holds.
    size_t stop = j < n ? Value.find(FItems[size_t(j)].Literal, v) : Value.size();
    // "1234" in "00/00" has no separator, so the first field takes "12" and the next "34".
    if (stop == AnsiString::npos) stop = std::min(Value.size(), v + size_t(width));
    AnsiString piece = Value.substr(v, std::min(stop - v, size_t(width)));
    // Moves to the literal even when the field was cut to its width, so surplus characters do not
    // spill into the next field.
    v = stop;
    const int pad = width - int(piece.size());
    if (FLeadingBlanks) piece.insert(0, size_t(pad), BlankChar);
    else piece.append(size_t(pad), BlankChar);
    for (int k = 0; k < width; ++k) {
      const char c = piece[size_t(k)];
      out += c == BlankChar || c == ' ' ? BlankChar : cased(i + k, c);
    }
    i = j;
  }
  return out;
}

// Blanks become spaces, which Format turns back into its blank character. Positions past the end
// of a short text add nothing.
AnsiString TEditMask::Strip(const AnsiString& EditText) const {
  AnsiString out;
  for (int i = 0; i < Length() && i < int(EditText.size()); ++i) {
    const char c = EditText[size_t(i)];
    if (IsLiteral(i)) {
      if (FSaveLiterals) out += c;
    } else {
      out += c == FBlank ? ' ' : c;
    }
  }
  return out;
}

// Literal positions are skipped without comparing them. A text that ends early is invalid at the
// first missing input position, even an optional one. Accepts works on a copy, so its case change
// is not kept.
int TEditMask::FirstInvalid(const AnsiString& EditText) const {
  for (int i = 0; i < Length(); ++i) {
    if (IsLiteral(i)) continue;
    if (i >= int(EditText.size())) return i;
    char c = EditText[size_t(i)];
    if (c == FBlank || c == ' ') {
      if (IsRequired(i)) return i;
      continue;
    }
    if (!Accepts(i, c)) return i;
  }
  return -1;
}

// Uses a space for unfilled positions, not the blank the mask itself names.
AnsiString FormatMaskText(const AnsiString& EditMask, const AnsiString& Value) {
  const TEditMask m(EditMask);
  if (m.Empty()) return Value;
  return m.Format(Value, ' ');
}
