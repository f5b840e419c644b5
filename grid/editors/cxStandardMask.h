#pragma once
// The standard edit mask (unit cxStandardMask): the compact fixed-position masks of masked edit
// boxes ("!99.99.9999;1; ", "(000)000-0000;0;_"), one item per character position, and the
// conversions of texts to and from the shape of the mask.
//
// Text is single-byte; positions are 0-based item indexes, and a text "in the shape of the mask"
// has exactly one character per item. Case folding changes the ASCII letters only. The "/" and
// ":" of a mask become the locale's separators of the moment SetMask runs.

#include <memory>
#include <vector>

#include "platform/rtl/System.h"

class TcxStandardMaskCustomItem {
public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // May rewrite Character (the case rule of an editable position), whether or not it accepts.
  virtual bool Check(char& Character) const = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
  explicit TcxStandardMaskLiteralItem(char Literal) : FLiteral(Literal) {}
  bool Check(char& Character) const override { return Character == FLiteral; }
  char Literal() const { return FLiteral; }

private:
  char FLiteral;
};

enum TcxStandardMaskCaseType { smcUpper = 0, smcLower = 1, smcNone = 2 };

// An editable position.
class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
  TcxStandardMaskManyItem(TcxStandardMaskCaseType CaseType, bool Optional)
      : FCaseType(CaseType), FOptional(Optional) {}
  bool Check(char& Character) const override;
  TcxStandardMaskCaseType CaseType() const { return FCaseType; }
  // The position may stay blank in a valid text.
  virtual bool Optional() const { return FOptional; }

protected:
  virtual bool Accepts(char Character) const = 0;

private:
  TcxStandardMaskCaseType FCaseType;
  bool FOptional;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Character) const override;
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Character) const override;
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Accepts(char Character) const override;
};

// Digits and signs; always optional.
class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;
  bool Optional() const override { return true; }

protected:
  bool Accepts(char Character) const override;
};

class TcxStandardMask {
public:
  TcxStandardMask();
  ~TcxStandardMask();
  TcxStandardMask(const TcxStandardMask&) = delete;
  TcxStandardMask& operator=(const TcxStandardMask&) = delete;

  // Never refuses a mask: a malformed tail becomes literals.
  void SetMask(const AnsiString& Mask);
  const AnsiString& Mask() const { return FMask; }
  int Count() const { return int(FItems.size()); }
  const TcxStandardMaskCustomItem* Items(int Index) const { return FItems[size_t(Index)].get(); }
  char Blank() const { return FBlank; }
  bool SaveLiterals() const { return FSaveLiterals; }

  // Each literal's character and the blank for each editable position.
  AnsiString EmptyMaskText() const;
  // A space for each editable position, the literals only while they are saved.
  AnsiString EmptyDisplayText() const;
  // Any text into the shape of the mask: each character goes to the first free position that
  // takes it; characters that fit nowhere are dropped. UseRewritten: the case rule applies.
  void ApplyText(AnsiString& Text, bool UseRewritten = true) const;
  // A text in the shape of the mask into its stored form (blanks as spaces, literals only while
  // they are saved).
  void ExtractText(AnsiString& Text) const;
  // Whether a text in the shape of the mask fills it; rewrites letters by the case rules.
  bool IsTextValid(AnsiString& Text) const;

private:
  AnsiString FMask;
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  char FBlank = '_';
  bool FSaveLiterals = true;
};
