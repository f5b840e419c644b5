// The regular-expression modes of the mask editor.
//
// Both keep the text split at the caret into a head and a tail, the automaton having accepted
// exactly the head. The head and tail are checked against the inner edit's text and caret
// before every operation (by their lengths, so the check costs nothing per key): whatever moved
// the caret or changed the text outside the mode, the automaton is brought back to it.
#include <algorithm>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxRegExpr.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinUser.h"

// Applies a regular expression to an inner edit key by key. A typing or deleting operation first
// brings the automaton to the caret, tries the change there and then checks the text behind it;
// the answer True leaves the change to the native edit, while False means the mode wrote the text
// itself or refused the key. The plain mode drops a tail that no longer fits, whereas the extended
// mode builds the text anew and handles a character with its forced literals as one unit.
// FRegExpr, FHead and FTail have to move together; code that moves one of them alone sets FResync,
// and the next synchronisation replays the text from the start. Until CompileMask has compiled a
// mask, typing and deleting pass straight to the native edit.
RESOURCESTRING(scxMaskEditRegExprError, "Regular expression errors:")

IMPLEMENT_CLASS_FACTORY(TcxMaskEditRegExprMode, TcxMaskEditCustomMode)
IMPLEMENT_CLASS_FACTORY(TcxMaskEditRegExprExMode, TcxMaskEditRegExprMode)

// ---------------------------------------------------------------------------------------------
// The regular-expression mode

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AProperties), FRegExpr(std::make_unique<TcxRegExpr>()) {
  // FRegExpr holds an expression from construction on, not yet compiled, so the methods ask
  // IsCompiled without testing for null.
  FRegExpr->SetCaseInsensitive(AProperties->CaseInsensitive());
}

// Defined here because the header only forward-declares TcxRegExpr, and destroying the unique_ptr
// needs the complete type.
TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

// The new expression is compiled aside and moved into FRegExpr last. When the compile fails, the
// previous expression stays in use with head and tail emptied and FResync set, so the next
// operation splits the text again.
void TcxMaskEditRegExprMode::CompileMask(const AnsiString& AMask) {
  FMaskText = AMask;
  // A fresh expression each time: a blank mask leaves none compiled behind.
  auto expression = std::make_unique<TcxRegExpr>();
  expression->SetCaseInsensitive(Properties()->CaseInsensitive());
  FHead.clear();
  FTail.clear();
  FResync = true;
  if (!IsMaskTextBlank(AMask)) {
    TStringStream source(AMask);
    try {
      expression->Compile(&source);
    } catch (EcxRegExprError& e) {
      // The compile's errors are joined below the heading, one per line, and rethrown as the
      // editor's own exception type.
      AnsiString message = GetResourceString(&scxMaskEditRegExprError);
      for (int i = 0; i < e.Errors().Count(); ++i)
        message += "\r\n" + e.Errors().Items(i).ErrorText();
      throw EcxMaskEditError(message);
    }
  }
  FRegExpr = std::move(expression);
}

// Gives a separate automaton, so that validating or probing does not move FRegExpr away from the
// head. Every call compiles the source again; callers must handle the null answered when no mask
// is compiled.
std::unique_ptr<TcxRegExpr> TcxMaskEditRegExprMode::CreateTemporaryExpression() {
  if (!FRegExpr->IsCompiled()) return nullptr;
  auto r = std::make_unique<TcxRegExpr>();
  r->SetCaseInsensitive(Properties()->CaseInsensitive());
  r->Compile(FRegExpr->CompiledSource());
  return r;
}

// Filters rather than rejects: a refused character is left out and the next one is tried from the
// same state, so an expression for digits only turns "1a2" into "12". AcceptChar takes the
// character by reference, and its form after acceptance is the one kept.
AnsiString TcxMaskEditRegExprMode::FormatText(const AnsiString& AText) {
  if (!FRegExpr->IsCompiled()) return "";
  FRegExpr->Restart();
  AnsiString r;
  for (char c : AText) {
    char w = c;
    if (FRegExpr->AcceptChar(w)) r += w;
  }
  // The automaton no longer stands at the end of the head.
  FResync = true;
  return r;
}

// Empty text is valid even without a compiled expression, while other text then is not. With
// IgnoreMaskBlank it is enough that each character is accepted, so an unfinished entry passes;
// otherwise the expression must also be complete.
bool TcxMaskEditRegExprMode::IsValidText(const AnsiString& AText) {
  if (AText.empty()) return true;
  std::unique_ptr<TcxRegExpr> r = CreateTemporaryExpression();
  if (!r) return false;
  for (char c : AText) {
    char w = c;
    if (!r->AcceptChar(w)) return false;
  }
  return Properties()->IgnoreMaskBlank() || r->IsComplete();
}

void TcxMaskEditRegExprMode::BeforePaste() {
  // Measured from the end because the length of what goes in is not known yet. With 10 characters,
  // S = 3 and L = 2, the suffix is 5; if the text has 12 characters after the paste, AfterPaste
  // puts the caret at 7.
  FPasteSuffix = int(InnerText().size()) - SelStart() - SelLength();
}

void TcxMaskEditRegExprMode::AfterPaste() {
  // The pasted text may have lost characters that do not fit, or gained forced literals: the
  // caret goes before what followed the selection.
  const int n = int(InnerText().size());
  SetSelStart(std::clamp(n - FPasteSuffix, 0, n));
  FResync = true;
}

bool TcxMaskEditRegExprMode::CaretAtStart() { return SelStart() == 0; }

// S alone decides, so a selection reaching the end of the text does not count as standing there.
bool TcxMaskEditRegExprMode::CaretAtEnd() { return SelStart() == int(InnerText().size()); }

// Replays the text up to the active end of the selection, unless the split still matches: with
// "12345" and the caret at 2, a head of 2 and a tail of 3 characters are left as they are.
void TcxMaskEditRegExprMode::Synchronize() {
  if (!FRegExpr->IsCompiled()) return;
  const AnsiString text = InnerText();
  const int caret = Caret();
  // Lengths cannot show a replacement of equal length at the same caret, so code that makes one
  // has to set FResync.
  const bool consistent = FHead.size() + FTail.size() == text.size() && int(FHead.size()) == caret;
  if (!FResync && consistent && !(FHead.empty() && FTail.empty() && !text.empty())) return;
  FResync = false;
  FRegExpr->Restart();
  for (int i = 0; i < caret && i < int(text.size()); ++i) {
    char w = text[size_t(i)];
    FRegExpr->AcceptChar(w);
  }
  FHead = text.substr(0, size_t(std::clamp(caret, 0, int(text.size()))));
  FTail = text.substr(FHead.size());
}

void TcxMaskEditRegExprMode::MoveRight() {
  if (FTail.empty()) return;
  char w = FTail[0];
  FRegExpr->AcceptChar(w);
  // The head takes the character as shown, not w, which AcceptChar may have altered: moving the
  // caret changes no text.
  FHead += FTail[0];
  FTail.erase(0, 1);
}

void TcxMaskEditRegExprMode::MoveLeft() {
  if (FHead.empty()) return;
  FRegExpr->StepBack();
  FTail.insert(FTail.begin(), FHead.back());
  FHead.pop_back();
}

// A trial run: the tail is fed to the automaton and then one step is taken back per accepted
// character. If the third character of a tail is refused, two steps are undone, since the refused
// one made none. It tells whether the tail can follow, not whether the whole text is complete.
bool TcxMaskEditRegExprMode::CheckTail() {
  int accepted = 0;
  bool fits = true;
  for (char c : FTail) {
    char w = c;
    if (!FRegExpr->AcceptChar(w)) {
      fits = false;
      break;
    }
    ++accepted;
  }
  for (int i = 0; i < accepted; ++i) FRegExpr->StepBack();
  return fits;
}

// Works by the length of FTail, so the caller must see to it that the inner text's tail starts at
// S at that moment. The caret ends after whatever is left.
void TcxMaskEditRegExprMode::DiscardTail() {
  if (FTail.empty() || !HasUsableEditor()) return;
  AnsiString text = InnerText();
  const int s = SelStart();
  text.erase(size_t(s), std::min(FTail.size(), text.size() - size_t(s)));
  Editor()->DataBinding()->SetDisplayValue(Variant(text));
  SetSelStart(int(text.size()));
  FTail.clear();
}

// Feeds the tail from where the head ends instead of replaying everything. Should the caret not
// end up at the end of the text, the next Synchronize sees the difference in lengths.
void TcxMaskEditRegExprMode::SelectForEntry() {
  Synchronize();
  for (char c : FTail) {
    char w = c;
    FRegExpr->AcceptChar(w);
  }
  FHead += FTail;
  FTail.clear();
}

bool TcxMaskEditRegExprMode::CaretToEnd() {
  SelectForEntry();
  return true;
}

bool TcxMaskEditRegExprMode::CaretToHome() {
  Synchronize();
  if (!FHead.empty()) {
    FTail = FHead + FTail;
    FHead.clear();
    FRegExpr->Restart();
  }
  return true;
}

// Follows in advance what the native Left will do. Without Shift a selection collapses to its left
// end: with S = 2, L = 3 and the caret at 5 the head gives up three characters, and with the caret
// already at 2 it gives up none. In the other cases the caret moves by one.
bool TcxMaskEditRegExprMode::CaretLeft() {
  Synchronize();
  if (FHead.empty()) return true;
  const int s = SelStart(), l = SelLength(), caret = Caret();
  if (l > 0 && caret == s + l && !ShiftFlag()) {
    for (int i = 0; i < l; ++i) MoveLeft();
  } else if (!(l > 0 && caret == s && !ShiftFlag())) {
    MoveLeft();
  }
  return true;
}

// The mirror of CaretLeft: without Shift a selection collapses to its right end, so with S = 2, L
// = 3 and the caret at 2 three characters pass to the head, and with the caret at 5 none do.
bool TcxMaskEditRegExprMode::CaretRight() {
  Synchronize();
  if (FTail.empty()) return true;
  const int s = SelStart(), l = SelLength(), caret = Caret();
  if (l > 0 && caret == s && !ShiftFlag()) {
    for (int i = 0; i < l; ++i) MoveRight();
  } else if (!(l > 0 && caret == s + l && !ShiftFlag())) {
    MoveRight();
  }
  return true;
}

// Takes the selection out of head or tail only; the inner edit still shows it. In "12345" with S =
// 1 and L = 2, a caret at 1 has "23" in the tail, which the automaton has not read; a caret at 3
// has it in the head, so two steps must be undone.
void TcxMaskEditRegExprMode::CutSelection() {
  FCutSelection.clear();
  const int s = SelStart(), l = SelLength();
  if (l <= 0) return;
  if (s == int(FHead.size()) && l <= int(FTail.size())) {
    FCutSelection = FTail.substr(0, size_t(l));
    FTail.erase(0, size_t(l));
    FCutFromTail = true;
  } else if (s + l == int(FHead.size())) {
    FCutSelection = FHead.substr(size_t(s));
    FHead.resize(size_t(s));
    for (int i = 0; i < l; ++i) FRegExpr->StepBack();
    FCutFromTail = false;
  }
}

// Undoes CutSelection after a refused character. The automaton must still stand at the cut,
// because a selection taken from the head is fed to it again.
void TcxMaskEditRegExprMode::RestoreSelection() {
  if (FCutSelection.empty()) return;
  if (FCutFromTail) {
    FTail = FCutSelection + FTail;
  } else {
    for (char c : FCutSelection) {
      char w = c;
      FRegExpr->AcceptChar(w);
      FHead += c;
    }
  }
  FCutSelection.clear();
}

// The selection is cut before the character is tried, so that the automaton stands where the
// character will go. On True the native edit inserts the character over the selection; on a
// refusal the cut is put back, so that head and tail match the unchanged text.
bool TcxMaskEditRegExprMode::TypeChar(char& AChar) {
  if (!FRegExpr->IsCompiled()) return true;
  Synchronize();
  const bool selection = SelLength() > 0;
  if (selection) CutSelection();
  bool result = false;
  char w = AChar;
  if (FRegExpr->AcceptChar(w)) {
    AChar = w;
    FHead += w;
    result = true;
    if (!CheckTail()) {
      if (selection) {
        // The selection goes first, then the character, so that the tail starts at S.
        Editor()->SendInternalKey(VK_DELETE);
        Editor()->SendInternalChar(w);
        result = false;
      }
      // Without a selection the character is not in the inner text yet: typing 9 in "12|34" with a
      // tail that no longer fits leaves "12" here, and the native edit then adds the 9.
      DiscardTail();
    }
  } else {
    RestoreSelection();
  }
  FCutSelection.clear();
  if (!result) Beep();
  return result;
}

// A selection whose removal leaves an unfitting tail is deleted first by an internal backspace, so
// that the tail starts at S for DiscardTail. For a single character the order is reversed: in
// "12|34" the tail goes first, leaving "12", and the native backspace then removes the 2.
bool TcxMaskEditRegExprMode::DeleteBackward() {
  if (!FRegExpr->IsCompiled()) return true;
  Synchronize();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!CheckTail()) {
      Editor()->SendInternalChar('\b');
      DiscardTail();
      result = false;
    }
  } else if (!FHead.empty()) {
    FRegExpr->StepBack();
    FHead.pop_back();
    if (!CheckTail()) DiscardTail();
  }
  FCutSelection.clear();
  if (!result) Beep();
  return result;
}

bool TcxMaskEditRegExprMode::DeleteForward() {
  if (!FRegExpr->IsCompiled()) return true;
  Synchronize();
  bool result = true;
  if (SelLength() > 0) {
    CutSelection();
    if (!CheckTail()) {
      Editor()->SendInternalKey(VK_DELETE);
      DiscardTail();
      result = false;
    }
  } else if (!FTail.empty()) {
    FTail.erase(0, 1);
    if (!CheckTail()) {
      // The rest goes but one character, which the native Delete then removes.
      DiscardTail();
      // With "12|345" and an unfitting rest, FTail is "45" after the erase, so two characters are
      // removed at S and "125" remains. The caret steps back from 3 to 2, and the native Delete
      // takes the 5.
      const int end = SelStart();
      if (end > 0) SetSelStart(end - 1);
    }
  }
  FCutSelection.clear();
  if (!result) Beep();
  return result;
}

// Outside a paste the automaton is left at the start, with the whole text as tail. During a paste
// the head reaches to the end of the pasted characters: S = 3 and a paste length of 4 give a head
// of 7, limited to the text's length. The paste length is then cleared, so it serves one
// assignment.
void TcxMaskEditRegExprMode::AssignText(const AnsiString& AText) {
  if (!FRegExpr->IsCompiled()) return;
  FRegExpr->Restart();
  if (PasteLength() == 0) {
    FHead.clear();
    FTail = AText;
    return;
  }
  const size_t n = std::min(AText.size(), size_t(std::max(SelStart() + PasteLength(), 0)));
  FHead = AText.substr(0, n);
  FTail = AText.substr(n);
  for (char c : FHead) {
    char w = c;
    FRegExpr->AcceptChar(w);
  }
  SetPasteLength(0);
}

void TcxMaskEditRegExprMode::UpdateEditValue() {
  TcxMaskEditCustomMode::UpdateEditValue();
  if (!HasUsableEditor() || !FRegExpr->IsCompiled()) return;
  const AnsiString text = InnerText();
  // The caret goes to the end of the renewed text, which is why the whole text becomes the head
  // and the tail is empty.
  SetSelStart(int(text.size()));
  FHead = text;
  FTail.clear();
  FRegExpr->Restart();
  FRegExpr->FilterText(FHead);
}

// ---------------------------------------------------------------------------------------------
// The extended mode

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditRegExprMode(AProperties) {}

TcxMaskEditRegExprExMode::~TcxMaskEditRegExprExMode() = default;

// The base class puts a new expression in place, so the handlers are attached anew, and before
// auto-completion is switched on, because that takes the leading literals at once and reports
// them. A mask compiled without a usable editor leaves its empty text to ResetIfPending.
void TcxMaskEditRegExprExMode::CompileMask(const AnsiString& AMask) {
  TcxMaskEditRegExprMode::CompileMask(AMask);
  FRegExpr->OnLiteralInserted = MakeEvent<&TcxMaskEditRegExprExMode::LiteralInserted>(this);
  FRegExpr->OnLiteralRemoved = MakeEvent<&TcxMaskEditRegExprExMode::LiteralRemoved>(this);
  ResetCollection();
  FRegExpr->SetAutoComplete(true);
  FPendingReset = FRegExpr->IsCompiled() && !HasUsableEditor();
}

// Callers clear the collection first, so that FLiterals then holds just the literals forced at
// this position.
void TcxMaskEditRegExprExMode::CompleteHere() {
  FRegExpr->SetAutoComplete(false);
  FRegExpr->SetAutoComplete(true);
}

// Collects into FTempLiterals on a temporary expression, leaving the live automaton and FLiterals
// untouched. Without a compiled mask the answer is empty.
AnsiString TcxMaskEditRegExprExMode::LeadingLiterals() {
  std::unique_ptr<TcxRegExpr> r = CreateTemporaryExpression();
  if (!r) return "";
  FTempLiterals.clear();
  r->OnLiteralInserted = MakeEvent<&TcxMaskEditRegExprExMode::TempLiteralInserted>(this);
  r->SetAutoComplete(true);
  return FTempLiterals;
}

AnsiString TcxMaskEditRegExprExMode::GetEmptyText() { return LeadingLiterals(); }

void TcxMaskEditRegExprExMode::ResetIfPending() {
  if (!FPendingReset || !HasUsableEditor()) return;
  // Cleared before the value is set, so a call arriving while SetEditValue runs does nothing.
  // Without a usable editor the flag stays set for a later call.
  FPendingReset = false;
  Editor()->SetEditValue(Variant(LeadingLiterals()));
}

// On entry FLiterals must hold the literals just forced and not yet matched. If three digits force
// a "-", both "1234" and "123-4" come out as "123-4": in the second the "-" equals the pending
// literal and is counted without an automaton step, in the first the 4 simply follows it. The
// counts are 4 and 5, the whole input each time.
int TcxMaskEditRegExprExMode::Feed(const AnsiString& AText, AnsiString& AOut, bool AStopAtRefusal) {
  int fitted = 0;
  AnsiString pending = FLiterals;
  for (char c : AText) {
    if (!pending.empty() && c == pending[0]) {
      // Already there: the literal the automaton forced.
      pending.erase(0, 1);
      ++fitted;
      continue;
    }
    pending.clear();
    ResetCollection();
    char w = c;
    if (!FRegExpr->AcceptChar(w)) {
      if (AStopAtRefusal) break;
      continue;
    }
    AOut += w;
    AOut += FLiterals;
    pending = FLiterals;
    ++fitted;
  }
  ResetCollection();
  // Unmatched literals are handed on in the collection, so that Rebuild can feed the suffix right
  // after the prefix and still have them recognised.
  FLiterals = pending;
  return fitted;
}

// The leading literals are written first and then matched against the text, so with a forced "("
// both "12" and "(12" give "(12".
AnsiString TcxMaskEditRegExprExMode::FormatText(const AnsiString& AText) {
  if (!FRegExpr->IsCompiled()) return "";
  FRegExpr->Restart();
  ResetCollection();
  CompleteHere();
  AnsiString out = FLiterals;
  Feed(AText, out, false);
  FResync = true;
  return out;
}

bool TcxMaskEditRegExprExMode::IsValidText(const AnsiString& AText) {
  std::unique_ptr<TcxRegExpr> r = CreateTemporaryExpression();
  if (!r) return false;
  FTempLiterals.clear();
  r->OnLiteralInserted = MakeEvent<&TcxMaskEditRegExprExMode::TempLiteralInserted>(this);
  r->SetAutoComplete(true);
  // Text made of just the leading literals is an empty entry and valid even though the expression
  // is incomplete. For other text completion is switched off, so that each literal in it is judged
  // as an ordinary character.
  if (AText == FTempLiterals) return true;
  r->SetAutoComplete(false);
  r->Restart();
  for (char c : AText) {
    char w = c;
    if (!r->AcceptChar(w)) return false;
  }
  return Properties()->IgnoreMaskBlank() || r->IsComplete();
}

// Applies only while the text really begins with the literals. With "(" leading, a range 0 to 3
// becomes 1 to 3, and a bare caret at 0 becomes 1 to 1.
void TcxMaskEditRegExprExMode::ClampToLeadingLiterals(int& AStart, int& AEnd) {
  const AnsiString lead = LeadingLiterals();
  if (lead.empty() || AStart >= int(lead.size())) return;
  if (InnerText().compare(0, lead.size(), lead) != 0) return;
  AStart = int(lead.size());
  AEnd = std::max(AEnd, AStart);
}

// Brings the caret to a unit border as well. If "3-" is one unit in "123-4", a caret at 3 is moved
// back to 2, and a selection with S = 2 and L = 1 is widened to L = 2. Unlike in Synchronize, the
// head reaches to the selection's right end whichever end is active.
void TcxMaskEditRegExprExMode::SynchronizeEx() {
  if (!EditorHasWindow() || !FRegExpr->IsCompiled()) return;
  const AnsiString text = InnerText();
  const int s = SelStart(), l = SelLength();
  const int target = l > 0 ? s + l : s;
  const bool consistent = FHead.size() + FTail.size() == text.size() && int(FHead.size()) == target;
  if (!FResync && consistent && !(FHead.empty() && FTail.empty() && !text.empty())) return;
  FResync = false;
  FRegExpr->Restart();
  // Unit by unit: a character with the literals its acceptance forced.
  // With APast the unit that crosses the limit is taken too (a selection covers whole units).
  auto move = [&](size_t& p, size_t limit, bool APast) {
    while (p < limit && p < text.size()) {
      ResetCollection();
      char w = text[p];
      if (!FRegExpr->AcceptChar(w)) return false;
      const size_t unit = std::min(1 + FLiterals.size(), text.size() - p);
      // The unit would cross the limit; one step back undoes the character with its literals, so
      // the automaton stays at p.
      if (p + unit > limit && !APast) {
        ResetCollection();
        FRegExpr->StepBack();
        return false;
      }
      p += unit;
    }
    return true;
  };
  size_t p = 0;
  const bool landed = move(p, size_t(s), false) && p == size_t(s);
  if (landed && l > 0) {
    move(p, size_t(target), true);
    FHead = text.substr(0, p);
    FTail = text.substr(p);
    SetSelStart(s);
    SetSelLength(int(p) - s);
  } else {
    FHead = text.substr(0, p);
    FTail = text.substr(p);
    if (!landed) SetSelStart(int(p));
  }
  ResetCollection();
}

// Replays everything from the start and writes the result in one go. If three digits force a "-",
// the prefix "12", a typed 3 and the suffix "4" give "123-4" with the caret at 4, behind the
// literal. Without a typed character it serves the deletions.
bool TcxMaskEditRegExprExMode::Rebuild(const AnsiString& APrefix, const char* ATyped,
                                       const AnsiString& ASuffix) {
  FRegExpr->Restart();
  ResetCollection();
  CompleteHere();
  AnsiString out = FLiterals;
  Feed(APrefix, out, false);
  if (ATyped) {
    ResetCollection();
    char w = *ATyped;
    if (!FRegExpr->AcceptChar(w)) {
      // The inner text is untouched, but the automaton has been restarted and fed the prefix, so
      // it must be brought back to the head.
      FResync = true;
      Beep();
      return false;
    }
    out += w;
    out += FLiterals;
  }
  const size_t caret = out.size();
  AnsiString rest;
  // The part after the caret stays only as a whole.
  if (Feed(ASuffix, rest, true) == int(ASuffix.size())) out += rest;
  Editor()->DataBinding()->SetDisplayValue(Variant(out));
  SetSelStart(int(caret));
  // Feeding the suffix has carried the automaton past the caret.
  FResync = true;
  SynchronizeEx();
  return true;
}

void TcxMaskEditRegExprExMode::SelectForEntry() { FResync = true; }

// Synchronising first puts S and L on unit borders, before the characters behind the selection are
// counted.
void TcxMaskEditRegExprExMode::BeforePaste() {
  SynchronizeEx();
  TcxMaskEditRegExprMode::BeforePaste();
}

bool TcxMaskEditRegExprExMode::CaretToEnd() {
  FResync = true;
  return true;
}

bool TcxMaskEditRegExprExMode::CaretToHome() {
  SynchronizeEx();
  FTail = FHead + FTail;
  FHead.clear();
  FRegExpr->Restart();
  return true;
}

bool TcxMaskEditRegExprExMode::MovesByUnit() {
  if (!FRegExpr->IsCompiled()) return false;
  SynchronizeEx();
  if (SelLength() == 0 && !ShiftFlag()) return true;
  // The native edit moves the caret or the selection; the mode follows it on the next key.
  FResync = true;
  return false;
}

// One step back undoes a character and its forced literals, which LiteralRemoved counts. In
// "123-|4" with "3-" as a unit that makes 1 + 1 = 2 positions: one internal Left is sent, and the
// key passed on by True makes the second move.
bool TcxMaskEditRegExprExMode::CaretLeft() {
  if (!MovesByUnit() || FHead.empty()) return true;
  ResetCollection();
  const bool stepped = FRegExpr->StepBack();
  const int unit = std::min(FRemovedCount + (stepped ? 1 : 0), int(FHead.size()));
  ResetCollection();
  if (unit == 0) return true;
  FTail.insert(0, FHead, FHead.size() - size_t(unit), size_t(unit));
  FHead.resize(FHead.size() - size_t(unit));
  for (int i = 1; i < unit; ++i) Editor()->SendInternalKey(VK_LEFT);
  return true;
}

// Accepting the next character shows how many literals belong to it: in "12|3-4" the unit is 2, so
// one internal Right is sent and the native key does the rest.
bool TcxMaskEditRegExprExMode::CaretRight() {
  if (!MovesByUnit() || FTail.empty()) return true;
  ResetCollection();
  char w = FTail[0];
  if (!FRegExpr->AcceptChar(w)) {
    FResync = true;
    return true;
  }
  const int unit = std::min(1 + int(FLiterals.size()), int(FTail.size()));
  ResetCollection();
  FHead.append(FTail, 0, size_t(unit));
  FTail.erase(0, size_t(unit));
  for (int i = 1; i < unit; ++i) Editor()->SendInternalKey(VK_RIGHT);
  return true;
}

void TcxMaskEditRegExprExMode::CutSelection() { TcxMaskEditRegExprMode::CutSelection(); }

void TcxMaskEditRegExprExMode::RestoreSelection() { TcxMaskEditRegExprMode::RestoreSelection(); }

bool TcxMaskEditRegExprExMode::TypeChar(char& AChar) {
  if (!FRegExpr->IsCompiled()) return true;
  SynchronizeEx();
  int s = SelStart(), e = s + SelLength();
  // The last condition catches an empty text whose mask has leading literals: Rebuild puts them in
  // before the typed character. Rebuild has handled or refused the key by itself, hence False in
  // either case.
  if (e > s || !FTail.empty() || (s == 0 && !LeadingLiterals().empty())) {
    const AnsiString text = InnerText();
    ClampToLeadingLiterals(s, e);
    const char typed = AChar;
    Rebuild(text.substr(0, size_t(s)), &typed, text.substr(size_t(e)));
    return false;
  }
  // At the end of the text: one automaton step, and the literals it forced typed after it.
  ResetCollection();
  char w = AChar;
  if (!FRegExpr->AcceptChar(w)) {
    ResetCollection();
    Beep();
    return false;
  }
  const AnsiString literals = FLiterals;
  ResetCollection();
  FHead += w;
  FHead += literals;
  if (literals.empty()) {
    // The native edit types the character itself, as it would have been sent.
    AChar = w;
    return true;
  }
  // The character is sent here too, because leaving it to the native edit would place it after its
  // literals.
  Editor()->SendInternalChar(w);
  for (char c : literals) Editor()->SendInternalChar(c);
  return false;
}

// With a tail the text is rebuilt, since what follows has to fit at its new place. At the end of
// the text the unit is simply removed by as many internal backspaces, and the key itself is not
// passed on.
bool TcxMaskEditRegExprExMode::DeleteBackward() {
  if (!FRegExpr->IsCompiled()) return true;
  SynchronizeEx();
  const AnsiString text = InnerText();
  int s = SelStart(), e = s + SelLength();
  if (e > s) {
    ClampToLeadingLiterals(s, e);
    Rebuild(text.substr(0, size_t(s)), nullptr, text.substr(size_t(e)));
    return false;
  }
  if (FHead.empty()) return false;
  ResetCollection();
  const bool stepped = FRegExpr->StepBack();
  const int count = FRemovedCount;
  ResetCollection();
  // The step back has taken these literals off the automaton; CompleteHere takes them again, so
  // that it matches the unchanged head.
  if (FRegExpr->AtStart() && s == count && !stepped) {
    // Only the leading literals stand before the caret: they stay.
    CompleteHere();
    ResetCollection();
    Beep();
    return false;
  }
  const int unit = std::min(count + (stepped ? 1 : 0), int(FHead.size()));
  if (!FTail.empty()) {
    Rebuild(text.substr(0, size_t(s - unit)), nullptr, FTail);
    return false;
  }
  FHead.resize(FHead.size() - size_t(unit));
  for (int i = 0; i < unit; ++i) Editor()->SendInternalChar('\b');
  return false;
}

bool TcxMaskEditRegExprExMode::DeleteForward() {
  if (!FRegExpr->IsCompiled()) return true;
  SynchronizeEx();
  if (SelLength() > 0) return DeleteBackward();
  if (FTail.empty()) return false;
  const AnsiString text = InnerText();
  const int s = SelStart();
  const AnsiString lead = LeadingLiterals();
  if (s < int(lead.size()) && text.compare(0, lead.size(), lead) == 0) {
    // The leading literals cannot be deleted.
    Beep();
    return false;
  }
  // The unit is measured by accepting the next character and stepping back. In "12|3-4" it is 2,
  // so "4" is fed after "12"; as the third digit it forces the "-" again, giving "124-" with the
  // caret at 2.
  ResetCollection();
  char w = FTail[0];
  int unit = 1;
  if (FRegExpr->AcceptChar(w)) {
    unit = std::min(1 + int(FLiterals.size()), int(FTail.size()));
    ResetCollection();
    FRegExpr->StepBack();
  }
  ResetCollection();
  Rebuild(text.substr(0, size_t(s)), nullptr, text.substr(size_t(s + unit)));
  return false;
}

// The argument is not used: the split is read from the inner edit's own text. Without a window
// SynchronizeEx returns early and FResync stays set for the next operation.
void TcxMaskEditRegExprExMode::AssignText(const AnsiString&) {
  FHead.clear();
  FTail.clear();
  FResync = true;
  SetPasteLength(0);
  SynchronizeEx();
}
