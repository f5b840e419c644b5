// Character tests, states and state sets, parser items, the automaton and the matching
// operations of the expression. The scanner, the parser and the graph construction are in
// cxRegExprParser.cpp.
#include "grid/editors/cxRegExpr.h"

#include <algorithm>

#include "grid/editors/cxEditConsts.h"
#include "grid/foundation/cxClasses.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EcxRegExprError, Exception)

// ---------------------------------------------------------------------------------------------
// Character tests

bool TcxRegExprSymbol::Matches(char& Character, bool CaseInsensitive) const {
  if (!CaseInsensitive) return Character == FCharacter;
  if (LocaleUpperChar(Character) != LocaleUpperChar(FCharacter)) return false;
  Character = FCharacter;
  return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Duplicate() const {
  return std::make_unique<TcxRegExprSymbol>(FCharacter);
}

bool TcxRegExprSymbol::IsLiteral(char& Character) const {
  Character = FCharacter;
  return true;
}

bool TcxRegExprTimeSeparator::Matches(char& Character, bool) const {
  return Character == FormatSettings.TimeSeparator;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Duplicate() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

const char* TcxRegExprTimeSeparator::SeparatorPlace() const {
  return &FormatSettings.TimeSeparator;
}

bool TcxRegExprTimeSeparator::IsLiteral(char& Character) const {
  Character = FormatSettings.TimeSeparator;
  return true;
}

bool TcxRegExprDateSeparator::Matches(char& Character, bool) const {
  return Character == FormatSettings.DateSeparator;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Duplicate() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

const char* TcxRegExprDateSeparator::SeparatorPlace() const {
  return &FormatSettings.DateSeparator;
}

bool TcxRegExprDateSeparator::IsLiteral(char& Character) const {
  Character = FormatSettings.DateSeparator;
  return true;
}

bool TcxRegExprSubrange::Matches(char& Character, bool) const {
  const auto c = static_cast<unsigned char>(Character);
  return static_cast<unsigned char>(FStart) <= c && c <= static_cast<unsigned char>(FFinish);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Duplicate() const {
  return std::make_unique<TcxRegExprSubrange>(FStart, FFinish);
}

bool TcxRegExprUserEnumeration::Matches(char& Character, bool CaseInsensitive) const {
  for (const auto& m : FMembers)
    if (m->Matches(Character, CaseInsensitive)) return !FInverse;
  return FInverse;
}

bool TcxRegExprUserEnumeration::IsByteTest() const {
  for (const auto& m : FMembers)
    if (!m->IsByteTest()) return false;
  return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Duplicate() const {
  auto r = std::make_unique<TcxRegExprUserEnumeration>(FInverse);
  for (const auto& m : FMembers) r->Add(m->Duplicate());
  return r;
}

bool TcxRegExprDigit::Matches(char& Character, bool) const {
  return (Character >= '0' && Character <= '9') != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Duplicate() const {
  return std::make_unique<TcxRegExprDigit>(FInverse);
}

bool TcxRegExprIdLetter::Matches(char& Character, bool) const {
  const char c = Character;
  const bool id =
      (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return id != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Duplicate() const {
  return std::make_unique<TcxRegExprIdLetter>(FInverse);
}

bool TcxRegExprSpace::Matches(char& Character, bool) const {
  const char c = Character;
  const bool space = c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
  return space != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Duplicate() const {
  return std::make_unique<TcxRegExprSpace>(FInverse);
}

bool TcxRegExprAll::Matches(char&, bool) const { return true; }

std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Duplicate() const {
  return std::make_unique<TcxRegExprAll>();
}

// ---------------------------------------------------------------------------------------------
// States and sets

std::unique_ptr<TcxRegExprSimpleState> TcxRegExprSimpleState::Duplicate() const {
  return std::make_unique<TcxRegExprSimpleState>(FItem ? FItem->Duplicate() : nullptr);
}

// The walks over the graph, on a range of a list of states that OnSimple may append to.
struct TcxRegExprWalk {
  // Depth first from the successors of each member in order; block states are passed through
  // (their successors are taken in order), simple states are handed to OnSimple. Iterative, so
  // that long chains of groups (expanded counts) cannot exhaust the stack; Stack is the
  // caller's scratch list. Walks are numbered so that a state needs no clearing between walks
  // (one counter for the process: expressions are used on the GUI thread only).
  static UInt64 NextWalk() {
    static UInt64 number = 0;
    return ++number;
  }

  // The simple states one character after Member, for walk number Walk.
  template <class F>
  static void SuccessorsOf(TcxRegExprState* Member, UInt64 Walk,
                           std::vector<TcxRegExprState*>& Stack, F&& OnSimple) {
    const auto& first = Member->FSuccessors;
    // Leading simple successors need no stack (the common case of a plain sequence).
    size_t k = 0;
    for (; k < first.size() && first[k]->FSimple; ++k)
      if (first[k]->FVisit != Walk) {
        first[k]->FVisit = Walk;
        OnSimple(static_cast<TcxRegExprSimpleState*>(first[k]));
      }
    for (size_t j = first.size(); j-- > k;) Stack.push_back(first[j]);
    while (!Stack.empty()) {
      TcxRegExprState* s = Stack.back();
      Stack.pop_back();
      if (s->FVisit == Walk) continue;
      s->FVisit = Walk;
      if (s->FSimple) {
        OnSimple(static_cast<TcxRegExprSimpleState*>(s));
        continue;
      }
      const auto& next = s->FSuccessors;
      for (auto it = next.rbegin(); it != next.rend(); ++it) Stack.push_back(*it);
    }
  }

  // Remembers the simple states one character after State (its own walk, in walk order) when
  // they are few; a state with more is walked at every step. The walk stops as soon as the
  // answer is known (more than MaxClosure simple states, or as many group states passed), so
  // that preparing every member of a large set costs no more than a step.
  static void PrepareClosure(TcxRegExprState* State, std::vector<TcxRegExprState*>& Stack) {
    if (State->FClosureKind != TcxRegExprState::ckUnknown) return;
    std::vector<TcxRegExprSimpleState*> closure;
    const UInt64 walk = NextWalk();
    size_t groups = 0;
    bool large = false;
    for (auto it = State->FSuccessors.rbegin(); it != State->FSuccessors.rend(); ++it)
      Stack.push_back(*it);
    while (!Stack.empty()) {
      TcxRegExprState* s = Stack.back();
      Stack.pop_back();
      if (s->FVisit == walk) continue;
      s->FVisit = walk;
      if (s->FSimple) {
        if (closure.size() == TcxRegExprState::MaxClosure) {
          large = true;
          break;
        }
        closure.push_back(static_cast<TcxRegExprSimpleState*>(s));
        continue;
      }
      if (++groups > TcxRegExprState::MaxClosure) {
        large = true;
        break;
      }
      const auto& next = s->FSuccessors;
      for (auto n = next.rbegin(); n != next.rend(); ++n) Stack.push_back(*n);
    }
    Stack.clear();
    if (large) State->FClosureKind = TcxRegExprState::ckLarge;
    else {
      for (TcxRegExprSimpleState* s : closure) TableBytes(s);
      State->FClosure = std::move(closure);
      State->FClosureKind = TcxRegExprState::ckKnown;
    }
  }

  static void TableBytes(TcxRegExprSimpleState* State) {
    if (State->FBytesKind != TcxRegExprSimpleState::bkUnknown) return;
    if (State->FItem && (State->FSeparator = State->FItem->SeparatorPlace())) {
      State->FBytesKind = TcxRegExprSimpleState::bkSeparator;
      return;
    }
    if (!State->FItem || !State->FItem->IsByteTest()) {
      State->FBytesKind = TcxRegExprSimpleState::bkNone;
      return;
    }
    for (int b = 0; b < 256; ++b) {
      char c = char(b);
      if (State->FItem->Matches(c, false)) State->FBytes[b >> 6] |= uint64_t(1) << (b & 63);
    }
    State->FBytesKind = TcxRegExprSimpleState::bkTabled;
  }

  static bool HasFinal(const std::vector<TcxRegExprState*>& Members, size_t Begin, size_t End) {
    for (size_t m = Begin; m < End; ++m)
      if (Members[m]->FSimple && static_cast<const TcxRegExprSimpleState*>(Members[m])->Final())
        return true;
    return false;
  }

  static bool IsSingleLiteral(const std::vector<TcxRegExprState*>& Members, size_t Begin,
                              size_t End, char& Character) {
    if (Begin >= End) return false;
    char found = 0;
    for (size_t m = Begin; m < End; ++m) {
      if (!Members[m]->FSimple) return false;
      const TcxRegExprItem* item = static_cast<const TcxRegExprSimpleState*>(Members[m])->Item();
      char c;
      if (!item || !item->IsLiteral(c)) return false;
      if (m > Begin && c != found) return false;
      found = c;
    }
    Character = found;
    return true;
  }
};

// ---------------------------------------------------------------------------------------------
// Quantifiers and parser items

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::Duplicate() const {
  return std::make_unique<TcxRegExprSimpleQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::Duplicate() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::Duplicate() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}
std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::Duplicate() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

TcxRegExprParserItem::TcxRegExprParserItem(std::unique_ptr<TcxRegExprQuantifier> Quantifier)
    : FQuantifier(Quantifier ? std::move(Quantifier)
                             : std::make_unique<TcxRegExprSimpleQuantifier>()) {}

TcxRegExprParserItem::~TcxRegExprParserItem() = default;

bool TcxRegExprParserItem::HasPlainQuantifier() const {
  return dynamic_cast<const TcxRegExprSimpleQuantifier*>(FQuantifier.get()) != nullptr;
}

void TcxRegExprParserItem::ReplaceQuantifier(std::unique_ptr<TcxRegExprQuantifier> Quantifier) {
  if (Quantifier) FQuantifier = std::move(Quantifier);
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(
    std::unique_ptr<TcxRegExprItem> Item, std::unique_ptr<TcxRegExprQuantifier> Quantifier)
    : TcxRegExprParserItem(std::move(Quantifier)),
      FState(std::make_unique<TcxRegExprSimpleState>(std::move(Item))) {}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(
    std::unique_ptr<TcxRegExprSimpleState> State, std::unique_ptr<TcxRegExprQuantifier> Quantifier)
    : TcxRegExprParserItem(std::move(Quantifier)), FState(std::move(State)) {}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Duplicate() const {
  return std::make_unique<TcxRegExprParserSimpleItem>(FState->Duplicate(),
                                                      FQuantifier->Duplicate());
}

AnsiString TcxRegExprParserSimpleItem::DumpText() const {
  return "item --> " + FQuantifier->Symbol() + "\r\n";
}

TcxRegExprParserAlt::TcxRegExprParserAlt() = default;
TcxRegExprParserAlt::~TcxRegExprParserAlt() = default;

AnsiString TcxRegExprParserAlt::DumpText() const {
  AnsiString r = "<Start_Alt>\r\n";
  for (const auto& i : Items) r += i->DumpText();
  return r + "<Finish_Alt>\r\n";
}

std::unique_ptr<TcxRegExprParserAlt> TcxRegExprParserAlt::Duplicate() const {
  auto r = std::make_unique<TcxRegExprParserAlt>();
  for (const auto& i : Items) r->Items.push_back(i->Duplicate());
  return r;
}

// From the last item back: an item that can be omitted, with others after it, gets a junction
// leading to its entry and then to the head of the next item. A walk through the junctions meets
// the entries in the order of the items, as links from one item to each later one would give.
void TcxRegExprParserAlt::MakeJunctions() {
  FJunctions.clear();
  FHeads.assign(Items.size(), nullptr);
  for (size_t j = Items.size(); j-- > 0;) {
    if (!Items[j]->CanBeOmitted() || j + 1 == Items.size()) {
      FHeads[j] = Items[j]->Entry();
      continue;
    }
    auto junction = std::make_unique<TcxRegExprBlockState>();
    junction->AddSuccessor(Items[j]->Entry());
    junction->AddSuccessor(FHeads[j + 1]);
    FHeads[j] = junction.get();
    FJunctions.push_back(std::move(junction));
  }
}

void TcxRegExprParserAlt::LinkFirstStates(TcxRegExprState* From) const {
  if (!FHeads.empty()) From->AddSuccessor(FHeads[0]);
}

bool TcxRegExprParserAlt::AllCanBeOmitted() const {
  for (const auto& i : Items)
    if (!i->CanBeOmitted()) return false;
  return true;
}

bool TcxRegExprParserAlt::AllCanBeEmpty() const {
  for (const auto& i : Items)
    if (!i->CanBeEmpty()) return false;
  return true;
}

TcxRegExprParserAlts::TcxRegExprParserAlts() = default;
TcxRegExprParserAlts::~TcxRegExprParserAlts() = default;

TcxRegExprParserAlt* TcxRegExprParserAlts::Add() {
  Items.push_back(std::make_unique<TcxRegExprParserAlt>());
  return Items.back().get();
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem(
    std::unique_ptr<TcxRegExprQuantifier> Quantifier)
    : TcxRegExprParserItem(std::move(Quantifier)),
      FExitState(std::make_unique<TcxRegExprBlockState>()),
      FEntryState(std::make_unique<TcxRegExprBlockState>()) {}

TcxRegExprParserBlockItem::~TcxRegExprParserBlockItem() = default;

bool TcxRegExprParserBlockItem::CanBeEmpty() const {
  if (CanBeOmitted()) return true;
  for (const auto& alt : FAlts.Items)
    if (alt->AllCanBeEmpty()) return true;
  return false;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Duplicate() const {
  auto r = std::make_unique<TcxRegExprParserBlockItem>(FQuantifier->Duplicate());
  for (const auto& alt : FAlts.Items) r->FAlts.Items.push_back(alt->Duplicate());
  return r;
}

AnsiString TcxRegExprParserBlockItem::DumpText() const {
  AnsiString r = "<Start_Block>\r\n";
  for (const auto& alt : FAlts.Items) r += alt->DumpText();
  return r + "<Finish_Block> --> " + FQuantifier->Symbol() + "\r\n";
}

int TcxRegExprParserBlockItem::GroupCount() const {
  int n = 1;
  for (const auto& alt : FAlts.Items)
    for (const auto& i : alt->Items) n += i->GroupCount();
  return n;
}

int TcxRegExprParserBlockItem::StateCount() const {
  int n = 0;
  for (const auto& alt : FAlts.Items)
    for (const auto& i : alt->Items) n += i->StateCount();
  return n;
}

// ---------------------------------------------------------------------------------------------
// The automaton

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> Alts, TcxRegExpr* Owner)
    : FAlts(std::move(Alts)), FOwner(Owner) {
  for (const auto& alt : FAlts->Items) {
    alt->LinkFirstStates(&FStartState);
    // The empty text is a complete match when some alternative can match nothing.
    if (alt->AllCanBeEmpty()) FStartState.SetFinal(true);
  }
  Restart();
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

// The new set was appended from Mark. A large one is kept as a part of the current set or of the
// one before it when it is one (found by its first member), else as it stands.
bool TcxRegExprAutomat::PushSet(size_t Mark) {
  const size_t length = FSets.size() - Mark;
  for (size_t back = 1;
       length > TcxRegExprState::MaxClosure && back <= 2 && back <= FHistory.size(); ++back) {
    const TSet& earlier = FHistory[FHistory.size() - back];
    if (earlier.End - earlier.Begin < length) continue;
    const auto first = FSets.begin() + std::ptrdiff_t(earlier.Begin);
    const auto last = FSets.begin() + std::ptrdiff_t(earlier.End);
    const auto at = std::find(first, last, FSets[Mark]);
    if (size_t(last - at) < length) continue;
    if (!std::equal(at, at + std::ptrdiff_t(length), FSets.begin() + std::ptrdiff_t(Mark)))
      continue;
    const size_t begin = size_t(at - FSets.begin());
    FSets.resize(Mark);
    FHistory.push_back({begin, begin + length, Mark});
    return true;
  }
  if (FSets.size() > MaxHistoryStates) {
    FSets.resize(Mark);
    return false;
  }
  FHistory.push_back({Mark, FSets.size(), Mark});
  return true;
}

// Appends the simple states one character after the members FSets[Begin, End) (no test).
void TcxRegExprAutomat::WalkFromCurrent(size_t Begin, size_t End) {
  const UInt64 walk = TcxRegExprWalk::NextWalk();
  for (size_t m = Begin; m < End; ++m)
    TcxRegExprWalk::SuccessorsOf(FSets[m], walk, FWalkStack,
                                 [&](TcxRegExprSimpleState* s) { FSets.push_back(s); });
}

// The step of the successors' walk, through the remembered closures where there are: each
// member's closure is its own walk in order, so skipping what an earlier member reached gives
// the walk's own answer.
bool TcxRegExprAutomat::Step(char& Character, bool CaseInsensitive) {
  const size_t begin = Current().Begin, end = Current().End, mark = FSets.size();
  for (size_t m = begin; m < end; ++m) TcxRegExprWalk::PrepareClosure(FSets[m], FWalkStack);
  bool final = false;
  auto test = [&](TcxRegExprSimpleState* s) {
    if (Matches(s, Character, CaseInsensitive)) {
      FSets.push_back(s);
      final = final || s->Final();
    }
  };
  // One member with a remembered closure (the common case): the closure holds no repeats.
  if (end - begin == 1 && FSets[begin]->FClosureKind == TcxRegExprState::ckKnown) {
    for (TcxRegExprSimpleState* s : FSets[begin]->FClosure) test(s);
  } else {
    const UInt64 walk = TcxRegExprWalk::NextWalk();
    for (size_t m = begin; m < end; ++m) {
      TcxRegExprState* member = FSets[m];
      if (member->FClosureKind != TcxRegExprState::ckKnown) {
        TcxRegExprWalk::SuccessorsOf(member, walk, FWalkStack, test);
        continue;
      }
      for (TcxRegExprSimpleState* s : member->FClosure)
        if (s->FVisit != walk) {
          s->FVisit = walk;
          test(s);
        }
    }
  }
  if (FSets.size() == mark || !PushSet(mark)) return false;
  FCurrentFinal = final;
  return true;
}

bool TcxRegExprAutomat::StepBack() {
  if (FHistory.size() <= 1) return false;
  FSets.resize(Current().Mark);
  FHistory.pop_back();
  FCurrentFinal = TcxRegExprWalk::HasFinal(FSets, Current().Begin, Current().End);
  return true;
}

void TcxRegExprAutomat::Restart() {
  FSets.assign(1, &FStartState);
  FHistory.assign(1, TSet{0, 1, 0});
  FCurrentFinal = FStartState.Final();
}

bool TcxRegExprAutomat::AtStart() const { return FHistory.size() == 1; }

// Ends: each forced step moves along every path towards a final state, so a path to one is
// used up after as many steps as it is long. The event is told once the literal is taken, so
// that a handler sees a consistent position.
void TcxRegExprAutomat::InsertForcedLiterals() {
  while (!FCurrentFinal) {
    const size_t mark = FSets.size();
    WalkFromCurrent(Current().Begin, Current().End);
    char c;
    if (!TcxRegExprWalk::IsSingleLiteral(FSets, mark, FSets.size(), c)) {
      FSets.resize(mark);
      return;
    }
    if (!PushSet(mark)) return;
    FCurrentFinal = TcxRegExprWalk::HasFinal(FSets, Current().Begin, Current().End);
    if (FOwner && FOwner->OnLiteralInserted) FOwner->OnLiteralInserted(c);
  }
}

// Takes back the literals at the end that were the only possible continuation of a position
// that was not complete.
void TcxRegExprAutomat::RemoveForcedLiterals() {
  char c;
  while (TcxRegExprWalk::IsSingleLiteral(FSets, Current().Begin, Current().End, c)) {
    if (FHistory.size() <= 1) return;
    const TSet previous = FHistory[FHistory.size() - 2];
    if (TcxRegExprWalk::HasFinal(FSets, previous.Begin, previous.End)) return;
    const size_t mark = FSets.size();
    WalkFromCurrent(previous.Begin, previous.End);
    char forced;
    const bool single = TcxRegExprWalk::IsSingleLiteral(FSets, mark, FSets.size(), forced);
    FSets.resize(mark);
    if (!single) return;
    StepBack();
    if (FOwner && FOwner->OnLiteralRemoved) FOwner->OnLiteralRemoved();
  }
}

// ---------------------------------------------------------------------------------------------
// Matching operations of the expression

TcxRegExpr::TcxRegExpr() : FSource(std::make_unique<TMemoryStream>()) {}

TcxRegExpr::~TcxRegExpr() = default;

TStream* TcxRegExpr::CompiledSource() const { return FCompiled ? FSource.get() : nullptr; }

void TcxRegExpr::RaiseNotCompiled() { throw Exception(GetResourceString(&scxRegExprNotCompiled)); }

void TcxRegExpr::SetAutoComplete(bool Value) {
  FAutoComplete = Value;
  if (Value && FCompiled) FAutomat->InsertForcedLiterals();
}

bool TcxRegExpr::StepBack() {
  CheckCompiled();
  if (FAutoComplete) FAutomat->RemoveForcedLiterals();
  return FAutomat->StepBack();
}

void TcxRegExpr::Restart() {
  CheckCompiled();
  FAutomat->Restart();
}

bool TcxRegExpr::AtStart() {
  CheckCompiled();
  return FAutomat->AtStart();
}

AnsiString TcxRegExpr::FilterText(const AnsiString& Text) {
  CheckCompiled();
  AnsiString r;
  for (char c : Text) {
    char w = c;
    if (FAutomat->AcceptChar(w, FCaseInsensitive)) r += c;
  }
  return r;
}

AnsiString TcxRegExpr::DumpText() const {
  if (!FAutomat) return "";
  AnsiString r;
  for (const auto& alt : FAutomat->Alts().Items) r += alt->DumpText();
  return r;
}
