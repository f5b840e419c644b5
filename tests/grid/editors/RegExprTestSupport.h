#pragma once
// Compiling mask expressions from text and driving them by a key script, for the expression
// tests and the fuzz target.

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
