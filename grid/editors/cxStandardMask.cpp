/*
 * Turns a mask string into a list of items, one for each character position, and uses that list to
 * shape, check and strip texts. SetMask comes first: it rebuilds the items, the blank and the
 * literal-saving flag that the other methods read. A text then goes through ApplyText into the
 * shape of the mask, where IsTextValid can check it and ExtractText can reduce it to its stored
 * form.
 */
#include "grid/editors/cxStandardMask.h"

#include "platform/rtl/Locale.h"

namespace {
bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLiteral(const TcxStandardMaskCustomItem& Item) {
  return dynamic_cast<const TcxStandardMaskLiteralItem*>(&Item) != nullptr;
}
} // namespace

bool TcxStandardMaskManyItem::Check(char& Character) const {
  // Acceptance is judged on the character as it came, before the case rule changes it. The
  // distance between the ASCII cases is 32: 'a' is 97 and 'A' is 65.
  const bool ok = Accepts(Character);
  if (FCaseType == smcUpper && Character >= 'a' && Character <= 'z')
    Character = char(Character - 32);
  if (FCaseType == smcLower && Character >= 'A' && Character <= 'Z')
    Character = char(Character + 32);
  return ok;
}

bool TcxStandardMaskAlphaItem::Accepts(char C) const { return IsAsciiLetter(C); }
bool TcxStandardMaskAlphaNumericItem::Accepts(char C) const {
  return IsAsciiLetter(C) || IsDigit(C);
}
bool TcxStandardMaskNumericItem::Accepts(char C) const { return IsDigit(C); }
bool TcxStandardMaskNumericSymbolItem::Accepts(char C) const {
  return IsDigit(C) || C == '+' || C == '-';
}

TcxStandardMask::TcxStandardMask() = default;
TcxStandardMask::~TcxStandardMask() = default;

void TcxStandardMask::SetMask(const AnsiString& Mask) {
  FMask.clear();
  FItems.clear();
  FBlank = '_';
  FSaveLiterals = true;
  FMask = Mask;
  AnsiString m = Mask;
  if (!m.empty() && m[0] == '!') m.erase(0, 1);
  auto caseType = smcNone;
  const size_t n = m.size();
  auto literal = [this](char C) {
    FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(C));
  };
  for (size_t i = 0; i < n; ++i) {
    const char c = m[i];
    // Tag is a null pointer that only carries the item type and is never dereferenced. Each item
    // takes the case rule in force at its place in the mask.
    auto many = [&](auto* Tag, bool Optional) {
      using T = std::remove_pointer_t<decltype(Tag)>;
      FItems.push_back(std::make_unique<T>(caseType, Optional));
    };
    switch (c) {
    case '0': many((TcxStandardMaskNumericItem*)nullptr, false); break;
    case '9': many((TcxStandardMaskNumericItem*)nullptr, true); break;
    case '#': many((TcxStandardMaskNumericSymbolItem*)nullptr, true); break;
    case 'L':
    case 'l': many((TcxStandardMaskAlphaItem*)nullptr, c == 'l'); break;
    case 'A':
    case 'a': many((TcxStandardMaskAlphaNumericItem*)nullptr, c == 'a'); break;
    case 'C':
    case 'c': many((TcxStandardMaskASCIIItem*)nullptr, c == 'c'); break;
    case '>': caseType = smcUpper; break;
    case '<':
      // "<>" ends case folding and has to be tested before a plain '<'. In "L>LL<>L" the two
      // middle letters turn upper case and the outer two stay as typed.
      if (i + 1 < n && m[i + 1] == '>') {
        caseType = smcNone;
        ++i;
      } else caseType = smcLower;
      break;
    case '\\':
      // The escaped character is skipped by the scan, so an escaped '0' is a literal and not a
      // digit position. An escape at the very end adds nothing.
      if (i + 1 < n) literal(m[++i]);
      break;
    case '/': literal(FormatSettings.DateSeparator); break;
    case ':': literal(FormatSettings.TimeSeparator); break;
    case ';':
      // The tail fields: ";d;b" or ";d" closing the text, d being "0" or "1".
      if (i + 4 == n && (m[i + 1] == '0' || m[i + 1] == '1') && m[i + 2] == ';') {
        // In "99;0;_" the ';' is at 2 and n is 6, so 2 + 4 matches: literals are not saved and the
        // blank becomes '_'.
        FSaveLiterals = m[i + 1] != '0';
        FBlank = m[i + 3];
        return;
      }
      if (i + 2 == n && (m[i + 1] == '0' || m[i + 1] == '1')) {
        FSaveLiterals = m[i + 1] != '0';
        return;
      }
      literal(c);
      break;
    default: literal(c);
    }
  }
}

AnsiString TcxStandardMask::EmptyMaskText() const {
  AnsiString r;
  for (const auto& item : FItems)
    r +=
        IsLiteral(*item) ? static_cast<const TcxStandardMaskLiteralItem&>(*item).Literal() : FBlank;
  return r;
}

AnsiString TcxStandardMask::EmptyDisplayText() const {
  AnsiString r;
  for (const auto& item : FItems) {
    if (!IsLiteral(*item)) r += ' ';
    else if (FSaveLiterals) r += static_cast<const TcxStandardMaskLiteralItem&>(*item).Literal();
  }
  return r;
}

void TcxStandardMask::ApplyText(AnsiString& Text, bool UseRewritten) const {
  AnsiString result = EmptyMaskText();
  std::vector<bool> filled(FItems.size(), false);
  for (const char c : Text) {
    // One working copy for every position tried: each Check applies its case rule to it.
    char w = c;
    // The scan restarts at the first position for each character, so a later one can fill an
    // earlier gap: with the mask "99-99", "1-2" gives "12-__", while "1_-2" gives "1_-2_".
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (filled[i]) continue;
      if (FItems[i]->Check(w)) {
        result[i] = UseRewritten ? w : c;
        filled[i] = true;
        break;
      }
      // A blank or space that is not accepted claims the first free editable position it reaches,
      // which keeps that position empty instead of leaving it to the next character.
      if ((c == FBlank || c == ' ') && !IsLiteral(*FItems[i])) {
        filled[i] = true;
        break;
      }
    }
  }
  Text = result;
}

void TcxStandardMask::ExtractText(AnsiString& Text) const {
  AnsiString r;
  const size_t n = std::min(Text.size(), FItems.size());
  for (size_t i = 0; i < n; ++i) {
    if (IsLiteral(*FItems[i])) {
      if (FSaveLiterals) r += Text[i];
    } else r += Text[i] == FBlank ? ' ' : Text[i];
  }
  Text = r;
}

bool TcxStandardMask::IsTextValid(AnsiString& Text) const {
  if (Text.size() != FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    // Check may rewrite the character, so a blank that an optional position refuses is put back as
    // it was. Letters rewritten before a later position fails stay rewritten.
    const char original = Text[i];
    if (FItems[i]->Check(Text[i])) continue;
    const auto* many = dynamic_cast<const TcxStandardMaskManyItem*>(FItems[i].get());
    if (many && many->Optional() && (original == FBlank || original == ' ')) {
      Text[i] = original;
      continue;
    }
    return false;
  }
  return true;
}
