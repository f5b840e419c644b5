#pragma once
// A calculator with a display of its own, and button scripts for it: digits, "." and "," (the
// decimal button), + - * / % =, "@" square root, "r" reciprocal, "~" change sign, "<" back,
// "C" clear, "E" clear entry, "M" memory store, "P" memory add, "Q" memory recall, "X" memory
// clear.

#include "grid/editors-advanced/cxCalc.h"

class TDisplayCalculator : public TcxCustomCalculator {
public:
  explicit TDisplayCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) {}
  void GetCalcDisplay(AnsiString& AText) override { AText = Display; }
  void SetCalcDisplay(const AnsiString& AText) override { Display = AText; }
  AnsiString Display = "0";
};

inline TcxCalcButtonKind CalcScriptButton(char K) {
  switch (K) {
  case '.':
  case ',': return cbDecimal;
  case '+': return cbAdd;
  case '-': return cbSub;
  case '*': return cbMul;
  case '/': return cbDiv;
  case '%': return cbPercent;
  case '=': return cbEqual;
  case '@': return cbSqrt;
  case 'r': return cbRev;
  case '~': return cbSign;
  case '<': return cbBack;
  case 'C': return cbClear;
  case 'E': return cbCancelEntry;
  case 'M': return cbMS;
  case 'P': return cbMP;
  case 'Q': return cbMR;
  case 'X': return cbMC;
  default: return K >= '0' && K <= '9' ? TcxCalcButtonKind(cbNum0 + (K - '0')) : cbNone;
  }
}

// Runs the script on the engine and answers the display.
inline AnsiString RunCalcKeys(TDisplayCalculator* C, const char* AKeys) {
  for (const char* k = AKeys; *k; ++k) C->ExecuteCalcButton(CalcScriptButton(*k));
  return C->Display;
}

struct TErrorCount : TObject {
  int Count = 0;
  void Error(TObject*) { ++Count; }
};
