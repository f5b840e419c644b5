#pragma once
// The mask expression compiler and its incremental automaton (unit cxRegExpr).
//
// TcxRegExpr turns a mask expression, in a regular-expression syntax of its own, into a graph
// of states and walks it one typed character at a time. The mask editor's regular-expression
// modes compile their EditMask with it and ask, on every keystroke, whether a character is
// acceptable, whether the text is a complete match and which literals are forced next.
//
// Text is single-byte (Windows-1254); a character is one byte.
//
// Ownership: the expression owns its tokens, its error list and, after a successful compile,
// the automaton. The automaton owns the top-level alternatives, which own every parser item and
// through them every state of the graph; state sets list states without owning them.
//
// Matching: the automaton keeps the set of simple states the text so far can have reached, and
// one such set per accepted character. A step walks from each member through the group states
// (empty transitions) to the simple states that accept the character; each state is reached at
// most once per step, so a set holds no repeats and a cycle of group states alone ends.
//
// Size: the graph is linear in the expression. A run of items that can be omitted is chained
// through one junction state per item («a?b?c?d»: each item's exit reaches the next junction,
// which leads to the next item and the junction after it) instead of linking every item to every
// later one, so a step costs at most the states and links of the graph once. A set that is a
// part of the set before it (the common case: a run of optional items shrinks from the front, a
// repeated group gives the same set again) is kept as that part instead of as a copy, and the
// history as a whole is bounded by MaxHistoryStates members: a character that would need more is
// refused.
//
// Phases: scanner (Tokenize) -> parser (Parse: parser items, quantifiers, counts expanded into
// copies) -> graph (LinkItems, MarkFinal) -> automaton. Errors are collected per phase and
// raised once, as EcxRegExprError over the expression's error list.
//
// Limits: a repeat count above MaxRepeatCount is "Incorrect parameter quantifier"; an expansion
// (counts or back-references) beyond MaxExpressionStates character tests or MaxCopiedGroups
// copied groups, groups nested more than MaxGroupDepth deep, or more than MaxQuantifierGroups
// groups made by a second quantifier or a count, is "The expression is too complex" (each bound
// keeps the graph and its walks small).
//
// File map: cxRegExpr.cpp (character tests, states, automaton, matching operations),
// cxRegExprParser.cpp (scanner, parser, graph construction, error texts).

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TStream;
class TMemoryStream;

// ---------------------------------------------------------------------------------------------
// Tokens

enum TcxLexemKind : Integer {
  lkLiteral = 0,
  lkOperator = 1,
  lkNumber = 2,
  lkAny = 3,
  lkIdLetter = 4,
  lkNotIdLetter = 5,
  lkDigit = 6,
  lkNotDigit = 7,
  lkSpace = 8,
  lkNotSpace = 9,
  lkReference = 10,
  lkDateSeparator = 11,
  lkTimeSeparator = 12,
};

struct TcxLexem {
  Integer LineNo = 0;
  Integer CharNo = 0;
  Integer Kind = lkLiteral;
  AnsiString Text; // never empty: the character, the escape letter or the digits
};

class TcxLexems {
public:
  void Add(const TcxLexem& Lexem) { FItems.push_back(Lexem); }
  int Count() const { return int(FItems.size()); }
  const TcxLexem& Items(int Index) const { return FItems[size_t(Index)]; }
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxLexem> FItems;
};

// ---------------------------------------------------------------------------------------------
// Errors

class TcxRegExprError {
public:
  TcxRegExprError(Integer LineNo, Integer CharNo, const AnsiString& Message)
      : FLineNo(LineNo), FCharNo(CharNo), FMessage(Message) {}
  Integer LineNo() const { return FLineNo; } // 0: no position
  Integer CharNo() const { return FCharNo; } // 0: no column
  const AnsiString& Message() const { return FMessage; }
  // "Line<l>, Char<c>: <message>", "Line<l>: <message>" or the bare message.
  AnsiString ErrorText() const;

private:
  Integer FLineNo, FCharNo;
  AnsiString FMessage;
};

class TcxRegExprErrors {
public:
  void Add(Integer LineNo, Integer CharNo, const AnsiString& Message) {
    FItems.emplace_back(LineNo, CharNo, Message);
  }
  int Count() const { return int(FItems.size()); }
  const TcxRegExprError& Items(int Index) const { return FItems[size_t(Index)]; }
  void Clear() { FItems.clear(); }

private:
  std::vector<TcxRegExprError> FItems;
};

// Raised by a failed compile. Errors() is the expression's own list (it stays owned by the
// expression and lives until its next compile); the exception's message is empty.
class EcxRegExprError : public Exception {
  DECLARE_CLASS(EcxRegExprError, Exception)
public:
  explicit EcxRegExprError(const TcxRegExprErrors* Errors) : Exception(""), FErrors(Errors) {}
  const TcxRegExprErrors& Errors() const { return *FErrors; }

private:
  const TcxRegExprErrors* FErrors;
};

// ---------------------------------------------------------------------------------------------
// Character tests. Matches may rewrite the character (a case-insensitive literal gives its own).

class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  virtual bool Matches(char& Character, bool CaseInsensitive) const = 0;
  virtual std::unique_ptr<TcxRegExprItem> Duplicate() const = 0;
  // A test that accepts one character only (a literal or a separator as the locale has it now)
  // gives it: the forced literals of auto-completion.
  virtual bool IsLiteral(char& Character) const {
    (void)Character;
    return false;
  }
  // Whether the case-sensitive test depends on the byte alone (not on the locale), so that its
  // answers can be tabled once.
  virtual bool IsByteTest() const { return true; }
  // A test that is one comparison with a character of the locale settings in force gives that
  // character's place, so that the automaton compares without a call.
  virtual const char* SeparatorPlace() const { return nullptr; }
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(char Character) : FCharacter(Character) {}
  // Case-insensitively: equal after the locale's upper-casing of both.
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
  bool IsLiteral(char& Character) const override;
  char Character() const { return FCharacter; }

private:
  char FCharacter;
};

// The locale's separators at the moment of the test, not of the compile.
class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
  bool IsLiteral(char& Character) const override;
  bool IsByteTest() const override { return false; }
  const char* SeparatorPlace() const override;
};

class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
  bool IsLiteral(char& Character) const override;
  bool IsByteTest() const override { return false; }
  const char* SeparatorPlace() const override;
};

// Start <= character <= end as bytes; case is not folded.
class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(char StartCharacter, char FinishCharacter)
      : FStart(StartCharacter), FFinish(FinishCharacter) {}
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;

private:
  char FStart, FFinish;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  explicit TcxRegExprEnumeration(bool Inverse) : FInverse(Inverse) {}
  bool Inverse() const { return FInverse; }

protected:
  bool FInverse;
};

// A bracket set: the members in order; the first that matches decides.
class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
  void Add(std::unique_ptr<TcxRegExprItem> Member) { FMembers.push_back(std::move(Member)); }
  int Count() const { return int(FMembers.size()); }
  bool IsByteTest() const override;

private:
  std::vector<std::unique_ptr<TcxRegExprItem>> FMembers;
};

// \d \D: "0".."9".
class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
};

// \w \W: ASCII letters, digits and "_".
class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
};

// \s \S: NUL, TAB, LF, FF, CR and blank.
class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
};

class TcxRegExprAll : public TcxRegExprItem {
public:
  bool Matches(char& Character, bool CaseInsensitive) const override;
  std::unique_ptr<TcxRegExprItem> Duplicate() const override;
};

// ---------------------------------------------------------------------------------------------
// States and state sets

class TcxRegExprSimpleState;

// A node of the graph. Successors are listed, not owned (the parser items own the states); a
// successor may stand in the list more than once.
class TcxRegExprState {
public:
  virtual ~TcxRegExprState() = default;
  TcxRegExprState(const TcxRegExprState&) = delete;
  TcxRegExprState& operator=(const TcxRegExprState&) = delete;
  bool IsSimple() const { return FSimple; }
  void AddSuccessor(TcxRegExprState* State) { FSuccessors.push_back(State); }
  const std::vector<TcxRegExprState*>& Successors() const { return FSuccessors; }

protected:
  explicit TcxRegExprState(bool Simple) : FSimple(Simple) {}

private:
  friend struct TcxRegExprWalk;
  friend class TcxRegExprAutomat;
  enum TClosureKind : Byte { ckUnknown, ckKnown, ckLarge };
  static constexpr size_t MaxClosure = 64;
  std::vector<TcxRegExprState*> FSuccessors;
  // The simple states one character further, remembered by the automaton on first use when
  // there are at most MaxClosure (the graph does not change after the compile).
  std::vector<TcxRegExprSimpleState*> FClosure;
  UInt64 FVisit = 0; // the walk that last reached this state (each state once per walk)
  bool FSimple;
  TClosureKind FClosureKind = ckUnknown;
};

// A state that tests one character. Only the automaton's start state has no item.
class TcxRegExprSimpleState : public TcxRegExprState {
public:
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> Item)
      : TcxRegExprState(true), FItem(std::move(Item)) {}
  const TcxRegExprItem* Item() const { return FItem.get(); }
  bool Final() const { return FFinal; }
  void SetFinal(bool Value) { FFinal = Value; }
  // A copy of the test, not final, without successors.
  std::unique_ptr<TcxRegExprSimpleState> Duplicate() const;

private:
  friend struct TcxRegExprWalk;
  friend class TcxRegExprAutomat;
  std::unique_ptr<TcxRegExprItem> FItem;
  bool FFinal = false;
  // The case-sensitive answers of a byte test by byte, tabled by the automaton on first use; a
  // separator's test compares with the separator in force (bkSeparator, FSeparator).
  enum TBytesKind : Byte { bkUnknown, bkTabled, bkSeparator, bkNone };
  TBytesKind FBytesKind = bkUnknown;
  uint64_t FBytes[4] = {};
  const char* FSeparator = nullptr;
};

// The entry or exit of a group: no test; its successors are reached without a character.
class TcxRegExprBlockState : public TcxRegExprState {
public:
  TcxRegExprBlockState() : TcxRegExprState(false) {}
};

// ---------------------------------------------------------------------------------------------
// Quantifiers and parser items

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  virtual bool AllowsZero() const = 0;
  virtual bool AllowsMany() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Duplicate() const = 0;
  virtual AnsiString Symbol() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return false; }
  bool AllowsMany() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Duplicate() const override;
  AnsiString Symbol() const override { return ""; }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return true; }
  bool AllowsMany() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Duplicate() const override;
  AnsiString Symbol() const override { return "?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return true; }
  bool AllowsMany() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Duplicate() const override;
  AnsiString Symbol() const override { return "*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return false; }
  bool AllowsMany() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Duplicate() const override;
  AnsiString Symbol() const override { return "+"; }
};

class TcxRegExprParserAlts;

class TcxRegExprParserItem {
public:
  explicit TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> Quantifier);
  virtual ~TcxRegExprParserItem();
  TcxRegExprParserItem(const TcxRegExprParserItem&) = delete;
  TcxRegExprParserItem& operator=(const TcxRegExprParserItem&) = delete;
  // Whether the item can match the empty text (its quantifier, or a group's contents).
  virtual bool CanBeEmpty() const = 0;
  virtual std::unique_ptr<TcxRegExprParserItem> Duplicate() const = 0;
  virtual AnsiString DumpText() const = 0;
  virtual void MarkFinal() = 0;
  virtual TcxRegExprState* Entry() const = 0;
  virtual TcxRegExprState* Exit() const = 0;
  // Character tests held, for the expansion limit.
  virtual int StateCount() const = 0;
  // Groups held (this one included), for the limit on copied groups: a group need hold no
  // character test («(\1» copies the empty group being parsed), yet each copy is two more
  // states to build, link and walk.
  virtual int GroupCount() const = 0;
  bool CanBeOmitted() const { return FQuantifier->AllowsZero(); }
  bool CanBeRepeated() const { return FQuantifier->AllowsMany(); }
  bool HasPlainQuantifier() const;
  // Takes Quantifier in place of the current one; null changes nothing.
  void ReplaceQuantifier(std::unique_ptr<TcxRegExprQuantifier> Quantifier);
  const TcxRegExprQuantifier& Quantifier() const { return *FQuantifier; }

protected:
  std::unique_ptr<TcxRegExprQuantifier> FQuantifier;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> Item,
                             std::unique_ptr<TcxRegExprQuantifier> Quantifier = nullptr);
  TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprSimpleState> State,
                             std::unique_ptr<TcxRegExprQuantifier> Quantifier);
  bool CanBeEmpty() const override { return CanBeOmitted(); }
  std::unique_ptr<TcxRegExprParserItem> Duplicate() const override;
  AnsiString DumpText() const override;
  void MarkFinal() override { FState->SetFinal(true); }
  TcxRegExprState* Entry() const override { return FState.get(); }
  TcxRegExprState* Exit() const override { return FState.get(); }
  int StateCount() const override { return 1; }
  int GroupCount() const override { return 0; }

private:
  std::unique_ptr<TcxRegExprSimpleState> FState;
};

class TcxRegExprParserAlt {
public:
  TcxRegExprParserAlt();
  ~TcxRegExprParserAlt();
  std::vector<std::unique_ptr<TcxRegExprParserItem>> Items;
  AnsiString DumpText() const;
  // The items only: the links are made after the parse.
  std::unique_ptr<TcxRegExprParserAlt> Duplicate() const;
  // Makes the junctions of the runs of items that can be omitted: Head(j) then leads to the
  // entries of the items from j up to and including the first one that cannot be omitted.
  void MakeJunctions();
  // The entry of item J, or the junction before it when item J can be omitted and others follow.
  TcxRegExprState* Head(size_t J) const { return FHeads[J]; }
  // FirstStates: links From to the entries of the items up to and including the first one
  // that cannot be omitted (through the first junction; after MakeJunctions).
  void LinkFirstStates(TcxRegExprState* From) const;
  bool AllCanBeOmitted() const; // by the quantifiers alone
  bool AllCanBeEmpty() const;   // the alternative can match the empty text

private:
  std::vector<std::unique_ptr<TcxRegExprBlockState>> FJunctions;
  std::vector<TcxRegExprState*> FHeads;
};

class TcxRegExprParserAlts {
public:
  TcxRegExprParserAlts();
  ~TcxRegExprParserAlts();
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> Items;
  TcxRegExprParserAlt* Add();
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  explicit TcxRegExprParserBlockItem(std::unique_ptr<TcxRegExprQuantifier> Quantifier = nullptr);
  ~TcxRegExprParserBlockItem() override;
  bool CanBeEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> Duplicate() const override;
  AnsiString DumpText() const override;
  void MarkFinal() override;
  TcxRegExprState* Entry() const override { return FEntryState.get(); }
  TcxRegExprState* Exit() const override { return FExitState.get(); }
  int StateCount() const override;
  int GroupCount() const override;
  TcxRegExprParserAlts& Alts() { return FAlts; }
  const TcxRegExprParserAlts& Alts() const { return FAlts; }

private:
  std::unique_ptr<TcxRegExprBlockState> FExitState, FEntryState;
  TcxRegExprParserAlts FAlts;
};

// ---------------------------------------------------------------------------------------------
// The automaton

// Members of all the history's sets together (8 bytes each): far above what a mask of any use
// needs, where the sets are small or shared; a text past it gets no further.
constexpr size_t MaxHistoryStates = size_t(1) << 21;

class TcxRegExpr;

class TcxRegExprAutomat {
public:
  // Owns Alts from now on.
  TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> Alts, TcxRegExpr* Owner);
  ~TcxRegExprAutomat();
  TcxRegExprAutomat(const TcxRegExprAutomat&) = delete;
  TcxRegExprAutomat& operator=(const TcxRegExprAutomat&) = delete;
  // A refused character changes nothing (it may still have been rewritten by a literal).
  // Inline for the common step (one member whose closure is known): a masked editor's keystroke.
  bool AcceptChar(char& Character, bool CaseInsensitive) {
    const TSet& current = FHistory.back();
    if (current.End - current.Begin != 1) return Step(Character, CaseInsensitive);
    const TcxRegExprState* member = FSets[current.Begin];
    if (member->FClosureKind != TcxRegExprState::ckKnown) return Step(Character, CaseInsensitive);
    const size_t mark = FSets.size();
    bool final = false;
    for (TcxRegExprSimpleState* s : member->FClosure)
      if (Matches(s, Character, CaseInsensitive)) {
        FSets.push_back(s);
        final = final || s->FFinal;
      }
    if (FSets.size() == mark || FSets.size() > MaxHistoryStates) {
      FSets.resize(mark);
      return false;
    }
    FHistory.push_back({mark, FSets.size(), mark});
    FCurrentFinal = final;
    return true;
  }
  bool StepBack();
  void Restart();
  bool AtStart() const;
  bool IsComplete() const { return FCurrentFinal; }
  // Moves over every literal that is the only possible next character, until a complete match.
  void InsertForcedLiterals();
  // Takes back the forced literals that end the text, before a step back.
  void RemoveForcedLiterals();
  int HistoryCount() const { return int(FHistory.size()) - 1; } // the characters accepted
  const TcxRegExprParserAlts& Alts() const { return *FAlts; }

private:
  // Set k of the history: the members FSets[Begin, End). A set of its own was appended at Mark
  // (End == FSets.size() then); a set that is a part of an earlier one points into it and owns
  // nothing (Mark == FSets.size() when it was kept). Dropping the set cuts FSets back to Mark.
  struct TSet {
    size_t Begin, End, Mark;
  };
  const TSet& Current() const { return FHistory.back(); }
  // Any other step: through the closures or the walks.
  bool Step(char& Character, bool CaseInsensitive);
  // The state's test; case-sensitively through its table when it has one.
  static bool Matches(const TcxRegExprSimpleState* State, char& Character, bool CaseInsensitive) {
    if (!CaseInsensitive && State->FBytesKind == TcxRegExprSimpleState::bkTabled) {
      const auto b = static_cast<unsigned char>(Character);
      return (State->FBytes[b >> 6] >> (b & 63)) & 1;
    }
    if (State->FBytesKind == TcxRegExprSimpleState::bkSeparator)
      return Character == *State->FSeparator;
    return State->FItem && State->FItem->Matches(Character, CaseInsensitive);
  }
  // Keeps the members appended from Mark as the new current set; false (nothing kept) past
  // MaxHistoryStates.
  bool PushSet(size_t Mark);
  void WalkFromCurrent(size_t Begin, size_t End);

  std::unique_ptr<TcxRegExprParserAlts> FAlts;
  TcxRegExprSimpleState FStartState{nullptr};
  // The history and the current set (the last): one set per accepted character, the storage
  // kept from one text to the next.
  std::vector<TcxRegExprState*> FSets;
  std::vector<TSet> FHistory;
  std::vector<TcxRegExprState*> FWalkStack; // scratch of the walks
  bool FCurrentFinal = false;               // the current set holds a final state
  TcxRegExpr* FOwner;
};

// ---------------------------------------------------------------------------------------------
// The expression

constexpr int MaxRepeatCount = 1000;
constexpr int MaxExpressionStates = 20000;
constexpr int MaxCopiedGroups = 50000;
constexpr int MaxGroupDepth = 200;
constexpr int MaxQuantifierGroups = 200; // «a+?», «a{2}{3}»: each wraps the item in a group

class TcxRegExpr {
public:
  TcxRegExpr();
  ~TcxRegExpr();
  TcxRegExpr(const TcxRegExpr&) = delete;
  TcxRegExpr& operator=(const TcxRegExpr&) = delete;

  // Compiles the whole of Stream (from its start). EcxRegExprError with every error of the
  // failing phase; the expression is then not compiled.
  void Compile(TStream* Stream);
  bool IsCompiled() const { return FCompiled; }
  // The source when compiled, else null (another expression can be compiled from it).
  TStream* CompiledSource() const;

  bool AutoComplete() const { return FAutoComplete; }
  // Switching it on in a compiled expression inserts the literals forced at once.
  void SetAutoComplete(bool Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }
  TEvent<void()> OnLiteralRemoved;
  TEvent<void(char)> OnLiteralInserted;

  // Matching; each raises Exception "Regular expression is not compiled" before a compile.
  // Inline: one call per keystroke of a masked editor.
  bool AcceptChar(char& Character) {
    CheckCompiled();
    if (!FAutomat->AcceptChar(Character, FCaseInsensitive)) return false;
    if (FAutoComplete && !FAutomat->IsComplete()) FAutomat->InsertForcedLiterals();
    return true;
  }
  bool StepBack();
  void Restart();
  bool AtStart();
  bool IsComplete() {
    CheckCompiled();
    return FAutomat->IsComplete();
  }
  // Offers every character of Text from the current position; the accepted ones, as given.
  AnsiString FilterText(const AnsiString& Text);

  const TcxRegExprErrors& Errors() const { return FErrors; }
  const TcxLexems& Lexems() const { return FLexems; }
  // The parsed items as text (debugging).
  AnsiString DumpText() const;

private:
  friend class TcxRegExprAutomat;
  void CheckCompiled() const {
    if (!FCompiled) RaiseNotCompiled();
  }
  [[noreturn]] static void RaiseNotCompiled();
  void ResetExpression();
  [[noreturn]] void RaiseErrors();

  std::unique_ptr<TMemoryStream> FSource;
  TcxLexems FLexems;
  TcxRegExprErrors FErrors;
  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  bool FFirstCompile = true;
  bool FCompiled = false;
  bool FAutoComplete = false;
  bool FCaseInsensitive = false;
};
