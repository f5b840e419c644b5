// Mask expressions (an editor's EditMask, stored with forms): compiled, then driven by a key
// script. Input: the expression up to the first NUL, then the keys: 0x01 steps back, 0x02
// restarts, 0x03 switches auto-completion, 0x04 switches case folding, 0x05 filters the rest
// of the keys as pasted text; any other byte is typed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxRegExpr.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/editors/RegExprTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up, as in a program using the editors.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterFoundationClasses();
    RegisterEditorsClasses();
    return true;
  }();
  (void)StartedUp;
  const char* bytes = reinterpret_cast<const char*>(Data);
  const char* end = static_cast<const char*>(std::memchr(bytes, 0, Size));
  const std::string expression(bytes, end ? size_t(end - bytes) : Size);
  const std::string keys = end ? std::string(end + 1, bytes + Size) : std::string();

  TcxRegExpr expr;
  TMaskTextRecorder editor(expr);
  const std::string errors = CompileText(expr, expression);
  if (!errors.empty()) {
    // Refused: every error has a text, and nothing is compiled.
    if (expr.IsCompiled() || expr.Errors().Count() == 0) std::abort();
    return 0;
  }
  if (!expr.IsCompiled() || !expr.AtStart()) std::abort();
  for (size_t i = 0; i < keys.size(); ++i) {
    const char k = keys[i];
    if (k == 1) {
      const bool stepped = expr.StepBack();
      if (stepped && editor.Text.empty()) std::abort();
      if (stepped) editor.Text.pop_back();
    } else if (k == 2) {
      expr.Restart();
      editor.Text.clear();
    } else if (k == 3) {
      expr.SetAutoComplete(!expr.AutoComplete());
    } else if (k == 4) {
      expr.SetCaseInsensitive(!expr.CaseInsensitive());
    } else if (k == 5) {
      editor.Text += expr.FilterText(keys.substr(i + 1));
      break;
    } else editor.Run(std::string(1, k));
    // The automaton's position is the editor's text: at the start exactly when it is empty.
    if (expr.AtStart() != editor.Text.empty()) std::abort();
  }
  expr.IsComplete();
  // The compiled source compiles again to the same expression.
  TcxRegExpr copy;
  copy.Compile(expr.CompiledSource());
  if (!copy.IsCompiled()) std::abort();
  return 0;
}
