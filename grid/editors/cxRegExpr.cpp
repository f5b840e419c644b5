// Character tests, states and state sets, parser items, the automaton and the matching
// operations of the expression. The scanner, the parser and the graph construction are in
// cxRegExprParser.cpp.
#include "grid/editors/cxRegExpr.h"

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

namespace {
// Walks are numbered so that a state needs no clearing between walks. GUI thread only; the
// counter is per thread so that tests running expressions on other threads stay apart.
thread_local UInt64 GWalkNumber = 0;
thread_local std::vector<TcxRegExprState*> GWalkStack;
} // namespace

// Depth first from the successors of each member in order; block states are passed through
// (their successors are taken in order), simple states are handed to OnSimple. Iterative, so
// that long chains of groups (expanded counts) cannot exhaust the stack.
template <class F> void TcxRegExprStates::WalkSuccessors(F&& OnSimple) const {
  const UInt64 walk = ++GWalkNumber;
  std::vector<TcxRegExprState*>& stack = GWalkStack;
  for (TcxRegExprState* member : FItems) {
    const auto& first = member->FSuccessors;
    for (auto it = first.rbegin(); it != first.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      TcxRegExprState* s = stack.back();
      stack.pop_back();
      if (s->FVisit == walk) continue;
      s->FVisit = walk;
      if (s->IsSimple()) {
        OnSimple(static_cast<TcxRegExprSimpleState*>(s));
        continue;
      }
      const auto& next = s->FSuccessors;
      for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
    }
  }
}

TcxRegExprStates TcxRegExprStates::AdvanceStates(char& Character, bool CaseInsensitive) const {
  TcxRegExprStates r;
  WalkSuccessors([&](TcxRegExprSimpleState* s) {
    if (s->Item() && s->Item()->Matches(Character, CaseInsensitive)) r.Add(s);
  });
  return r;
}

TcxRegExprStates TcxRegExprStates::SimpleSuccessors() const {
  TcxRegExprStates r;
  WalkSuccessors([&](TcxRegExprSimpleState* s) { r.Add(s); });
  return r;
}

bool TcxRegExprStates::HasFinal() const {
  for (const TcxRegExprState* s : FItems)
    if (s->IsSimple() && static_cast<const TcxRegExprSimpleState*>(s)->Final()) return true;
  return false;
}

bool TcxRegExprStates::IsSingleLiteral(char& Character) const {
  if (FItems.empty()) return false;
  bool first = true;
  char found = 0;
  for (const TcxRegExprState* s : FItems) {
    if (!s->IsSimple()) return false;
    const TcxRegExprItem* item = static_cast<const TcxRegExprSimpleState*>(s)->Item();
    char c;
    if (!item || !item->IsLiteral(c)) return false;
    if (!first && c != found) return false;
    found = c;
    first = false;
  }
  Character = found;
  return true;
}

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
  for (const auto& alt : FAlts.Items) {
    bool all = true;
    for (const auto& i : alt->Items)
      if (!i->CanBeEmpty()) {
        all = false;
        break;
      }
    if (all) return true;
  }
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
    // The first states of each alternative: up to and including the first required item.
    for (const auto& i : alt->Items) {
      FStartState.AddSuccessor(i->Entry());
      if (!i->CanBeOmitted()) break;
    }
    // The empty text is a complete match when some alternative can match nothing.
    bool empty = true;
    for (const auto& i : alt->Items)
      if (!i->CanBeEmpty()) {
        empty = false;
        break;
      }
    if (empty) FStartState.SetFinal(true);
  }
  FCurrent.Add(&FStartState);
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

bool TcxRegExprAutomat::AcceptChar(char& Character, bool CaseInsensitive) {
  TcxRegExprStates next = FCurrent.AdvanceStates(Character, CaseInsensitive);
  if (next.Empty()) return false;
  FHistory.push_back(std::move(FCurrent));
  FCurrent = std::move(next);
  return true;
}

bool TcxRegExprAutomat::StepBack() {
  if (FHistory.empty()) return false;
  FCurrent = std::move(FHistory.back());
  FHistory.pop_back();
  return true;
}

void TcxRegExprAutomat::Restart() {
  FHistory.clear();
  FCurrent = TcxRegExprStates();
  FCurrent.Add(&FStartState);
}

bool TcxRegExprAutomat::AtStart() const {
  return FCurrent.Count() > 0 && FCurrent.Items(0) == &FStartState;
}

// Ends: each forced step moves along every path towards a final state, so a path to one is
// used up after as many steps as it is long.
void TcxRegExprAutomat::InsertForcedLiterals() {
  while (!FCurrent.HasFinal()) {
    TcxRegExprStates next = FCurrent.SimpleSuccessors();
    char c;
    if (!next.IsSingleLiteral(c)) return;
    if (FOwner && FOwner->OnLiteralInserted) FOwner->OnLiteralInserted(c);
    FHistory.push_back(std::move(FCurrent));
    FCurrent = std::move(next);
  }
}

void TcxRegExprAutomat::RemoveForcedLiterals() {
  char c;
  while (FCurrent.IsSingleLiteral(c)) {
    if (FHistory.empty()) return;
    TcxRegExprStates prev = std::move(FHistory.back());
    FHistory.pop_back();
    char forced;
    if (!prev.SimpleSuccessors().IsSingleLiteral(forced) || prev.HasFinal()) {
      FHistory.push_back(std::move(prev));
      return;
    }
    if (FOwner && FOwner->OnLiteralRemoved) FOwner->OnLiteralRemoved();
    FCurrent = std::move(prev);
  }
}

// ---------------------------------------------------------------------------------------------
// Matching operations of the expression

TcxRegExpr::TcxRegExpr() : FSource(std::make_unique<TMemoryStream>()) {}

TcxRegExpr::~TcxRegExpr() = default;

TStream* TcxRegExpr::CompiledSource() const { return FCompiled ? FSource.get() : nullptr; }

void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw Exception(GetResourceString(&scxRegExprNotCompiled));
}

void TcxRegExpr::SetAutoComplete(bool Value) {
  FAutoComplete = Value;
  if (Value && FCompiled) FAutomat->InsertForcedLiterals();
}

bool TcxRegExpr::AcceptChar(char& Character) {
  CheckCompiled();
  if (!FAutomat->AcceptChar(Character, FCaseInsensitive)) return false;
  if (FAutoComplete && !FAutomat->IsComplete()) FAutomat->InsertForcedLiterals();
  return true;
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

bool TcxRegExpr::IsComplete() {
  CheckCompiled();
  return FAutomat->IsComplete();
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
