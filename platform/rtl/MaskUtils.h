#pragma once
// Edit masks: "mask;save-literals;blank". The mask part holds one character for each position
// of the text: L (letter), A (letter or digit), C (any character), 0 (digit) required, and l, a,
// c, 9, # (digit or sign) optional; > and < turn what follows to upper or lower case, <> ends
// that; \ makes the next character a literal; : and / stand for the locale's time and date
// separators; _ is a literal space; ! pads short fields with leading blanks instead of trailing
// ones; every other character is a literal. The second field ("0" or "1", default 1) says
// whether the literals are part of the saved text; the third (default "_") is the character
// shown in empty positions.

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

// The edit error of masked input: text that does not fill the mask, or a mask that cannot be
// read.
DECLARE_EXCEPTION(EDBEditError, Exception)

class TEditMask {
public:
  TEditMask() = default;
  // Reads Mask; raises EDBEditError ("Invalid input value") when it cannot be read: a \ with no
  // character after it.
  explicit TEditMask(const AnsiString& Mask);

  // No positions: the edit takes any text.
  bool Empty() const { return FItems.empty(); }
  int Length() const { return int(FItems.size()); }
  bool SaveLiterals() const { return FSaveLiterals; }
  char Blank() const { return FBlank; }
  bool IsLiteral(int Pos) const;
  bool IsRequired(int Pos) const;
  // Whether C may stand at input position Pos; C comes back in the position's case.
  bool Accepts(int Pos, char& C) const;
  // The first input position at or after Pos (Length when none), and the last at or before Pos
  // (-1 when none).
  int NextInput(int Pos) const;
  int PriorInput(int Pos) const;

  // Value laid into the positions with the literals in place and Blank in empty positions. A
  // value with saved literals is split at them and each field padded (leading blanks with !); a
  // value without them fills the input positions in order.
  AnsiString Format(const AnsiString& Value, char BlankChar) const;
  // The text an edit gives for its shown text: blanks as spaces, literals only when saved.
  AnsiString Strip(const AnsiString& EditText) const;
  // The first position where EditText does not fill the mask (a required position empty, or a
  // character the position does not take), or -1 when it does.
  int FirstInvalid(const AnsiString& EditText) const;

private:
  enum class TKind : char { Literal, Letter, AlphaNum, Any, Digit, DigitOrSign };
  enum class TCase : char { None, Upper, Lower };
  struct TItem {
    TKind Kind;
    bool Required;
    TCase Case;
    char Literal;
  };
  std::vector<TItem> FItems;
  bool FSaveLiterals = true;
  bool FLeadingBlanks = false;
  char FBlank = '_';
};

// The class library's FormatMaskText: Value shaped by EditMask, spaces in the empty positions.
AnsiString FormatMaskText(const AnsiString& EditMask, const AnsiString& Value);
