#pragma once
// Compiling mask expressions from text and driving them by a key script, for the expression
// tests and the fuzz target.

#include <algorithm>
#include <random>
#include <string>

#include "grid/editors/cxRegExpr.h"
#include "platform/rtl/Streams.h"

// Compiles Text; the error texts joined by "\n" on failure, "" on success.
inline std::string CompileText(TcxRegExpr& Expr, const AnsiString& Text) {
  TStringStream s(Text);
  try {
    Expr.Compile(&s);
  } catch (const EcxRegExprError& e) {
    std::string r;
    for (int i = 0; i < e.Errors().Count(); ++i)
      r += (i ? "\n" : "") + e.Errors().Items(i).ErrorText();
    return r;
  }
  return "";
}

// Records the editor's view of the text: accepted characters, literals inserted by
// auto-completion, and the characters taken back.
class TMaskTextRecorder : public TObject {
public:
  explicit TMaskTextRecorder(TcxRegExpr& Expr) : FExpr(Expr) {
    Expr.OnLiteralInserted = MakeEvent<&TMaskTextRecorder::Inserted>(this);
    Expr.OnLiteralRemoved = MakeEvent<&TMaskTextRecorder::Removed>(this);
  }
  // Keys: '<' steps back, '^' restarts, any other character is typed. Returns the text.
  std::string Run(const std::string& Keys) {
    for (char k : Keys) {
      if (k == '<') {
        if (FExpr.StepBack() && !Text.empty()) Text.pop_back();
      } else if (k == '^') {
        FExpr.Restart();
        Text.clear();
      } else {
        // Literals forced after the character are told before AcceptChar returns.
        const size_t at = Text.size();
        char c = k;
        if (FExpr.AcceptChar(c)) Text.insert(at, 1, c);
        else ++Refused;
      }
    }
    return Text;
  }
  void Inserted(char C) {
    Text += C;
    ++InsertedCount;
  }
  void Removed() {
    if (!Text.empty()) Text.pop_back();
    ++RemovedCount;
  }
  std::string Text;
  int InsertedCount = 0, RemovedCount = 0, Refused = 0;

private:
  TcxRegExpr& FExpr;
};

// Random patterns over the letters a, b and c in the grammar both this engine and std::regex
// read alike (ECMAScript): letters, any, bracket sets and ranges, groups, alternatives, ?, *, +
// and counts.
class TPatternGenerator {
public:
  explicit TPatternGenerator(unsigned Seed) : FRandom(Seed) {}
  // A pattern whose shortest completion from any point is at most Budget letters.
  std::string Pattern() {
    int weight = 0;
    bool empty;
    return Alternatives(2, weight, empty);
  }

private:
  int Pick(int N) { return int(FRandom() % unsigned(N)); }

  std::string Alternatives(int Depth, int& Weight, bool& CanBeEmpty) {
    const int count = 1 + (Depth > 0 ? Pick(2) : 0);
    std::string r;
    int heaviest = 0;
    CanBeEmpty = false;
    for (int i = 0; i < count; ++i) {
      int w = 0;
      bool empty;
      if (i) r += "|";
      r += Sequence(Depth, w, empty);
      heaviest = std::max(heaviest, w);
      CanBeEmpty = CanBeEmpty || empty;
    }
    Weight = heaviest;
    return r;
  }

  // Weight: a bound of the letters needed to complete a match from any point inside.
  std::string Sequence(int Depth, int& Weight, bool& CanBeEmpty) {
    const int count = 1 + Pick(3);
    std::string r;
    CanBeEmpty = true;
    Weight = 0;
    for (int i = 0; i < count; ++i) {
      int w;
      bool empty;
      std::string item = Quantified(Depth, w, empty);
      if (Weight + w > 6) break;
      r += item;
      Weight += w;
      CanBeEmpty = CanBeEmpty && empty;
    }
    if (r.empty()) {
      r = "a";
      Weight = 1;
      CanBeEmpty = false;
    }
    return r;
  }

  std::string Atom(int Depth, int& Weight, bool& CanBeEmpty) {
    static const char* const atoms[] = {"a", "b", "c", ".", "[ab]", "[^a]", "[b-c]"};
    if (Depth > 0 && Pick(4) == 0) {
      std::string inner = Alternatives(Depth - 1, Weight, CanBeEmpty);
      return "(" + inner + ")";
    }
    Weight = 1;
    CanBeEmpty = false;
    return atoms[Pick(7)];
  }

  std::string Quantified(int Depth, int& Weight, bool& CanBeEmpty) {
    std::string atom = Atom(Depth, Weight, CanBeEmpty);
    switch (Pick(7)) {
    case 0:
      if (CanBeEmpty) return atom;
      CanBeEmpty = true;
      return atom + "*";
    case 1: return CanBeEmpty ? atom : atom + "+";
    case 2: CanBeEmpty = true; return atom + "?";
    case 3: {
      const int n = Pick(3), m = n + Pick(2);
      Weight *= std::max(m, 1);
      if (n == 0) CanBeEmpty = true;
      return atom + "{" + std::to_string(n) + "," + std::to_string(m) + "}";
    }
    case 4: {
      const int n = 1 + Pick(2);
      Weight *= n + 1;
      return atom + "{" + std::to_string(n) + ",}";
    }
    default: return atom;
    }
  }

  std::mt19937 FRandom;
};
