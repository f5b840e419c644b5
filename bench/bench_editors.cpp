// The editors' engines against the C and C++ libraries.
//
// BM_MaskKeystroke/M beside BM_MaskKeystrokeStdRegex/M (goal: at least 10 times faster): one
// typed text through mask M, where each key is one automaton step plus the completeness check of
// the mask mode; the peer runs std::regex_match over the text so far after every key (the same
// expression, written for ECMAScript). Masks: 0 «\d\d:\d\d» ("12:34"), 1 the tr-TR date mask
// with the smart words ("09.12.2026"), 2 «(\d|\d)+» (200 digits), 3 «[A-Z]{2}\d{1,6}»
// ("TR123456"). Items are keys.
// BM_ParseDateText beside BM_Strptime (goal: no slower): 100,000 tr-TR texts
// "dd.MM.yyyy HH:mm:ss" turned into dates, by ParseDateText and by glibc's strptime and timegm.
// Items are texts.
// BM_CompileRepeat: compiling «\d{1,500}» (500 copies in nested optional groups).
// BM_ComboOpen/10000: opening, sizing and closing a combo box's list of 10,000 items (reported).
// BM_RegExprExTyping/N beside BM_StdRegexPerKey/2000 (goals: at least 3 times faster at 2,000
// characters, and /2000 within 12 times /200, linear per key): N characters typed through
// WM_CHAR into each of two focused mask edits on a form in the auto-complete mode, «(\d\d:)*\d\d»
// ("12:12:...") and «[A-Z]\d*» ("A1234..."); the peer runs std::regex_match over the whole text
// after each of the same keys, the least a mask check by library would cost. Items are keys.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/editors/cxFormats.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxRegExpr.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

struct TMaskCase {
  AnsiString Mask;
  std::string Text;
};

// The same expression for std::regex: quoted text escaped, "/" and ":" as the separators.
std::string ToEcmaScript(const AnsiString& Mask) {
  auto literal = [](char C) {
    return std::strchr("\\^$.|?*+()[]{}/-", C) ? std::string("\\") + C : std::string(1, C);
  };
  std::string r;
  for (size_t i = 0; i < Mask.size(); ++i) {
    const char c = Mask[i];
    if (c == '\'') {
      for (++i; i < Mask.size(); ++i) {
        if (Mask[i] == '\'' && i + 1 < Mask.size() && Mask[i + 1] == '\'') r += literal(Mask[++i]);
        else if (Mask[i] == '\'') break;
        else r += literal(Mask[i]);
      }
    } else if (c == '/') r += literal(FormatSettings.DateSeparator);
    else if (c == ':') r += literal(FormatSettings.TimeSeparator);
    else r += c;
  }
  return r;
}

const TMaskCase& MaskCase(int Index) {
  static const std::vector<TMaskCase> cases = [] {
    SetThreadLocale(LANG_TURKISH_TR);
    LocaleChanged();
    return std::vector<TMaskCase>{
        {"\\d\\d:\\d\\d", "12:34"},
        {GetFormatController()->RegExprDateMask(), "09.12.2026"},
        {"(\\d|\\d)+", std::string(200, '7')},
        {"[A-Z]{2}\\d{1,6}", "TR123456"},
    };
  }();
  return cases[size_t(Index)];
}

void BM_MaskKeystroke(benchmark::State& State) {
  const TMaskCase& c = MaskCase(int(State.range(0)));
  TcxRegExpr expr;
  TStringStream source(c.Mask);
  expr.Compile(&source);
  for (auto _ : State) {
    expr.Restart();
    bool complete = false;
    for (char k : c.Text) {
      char w = k;
      if (!expr.AcceptChar(w)) State.SkipWithError("key refused");
      complete = expr.IsComplete();
    }
    benchmark::DoNotOptimize(complete);
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Int64(c.Text.size()));
}
BENCHMARK(BM_MaskKeystroke)->DenseRange(0, 3);

void BM_MaskKeystrokeStdRegex(benchmark::State& State) {
  const TMaskCase& c = MaskCase(int(State.range(0)));
  const std::regex re(ToEcmaScript(c.Mask), std::regex::ECMAScript);
  if (!std::regex_match(c.Text, re)) State.SkipWithError("the peer refuses the text");
  for (auto _ : State) {
    std::string text;
    bool complete = false;
    for (char k : c.Text) {
      text += k;
      complete = std::regex_match(text, re);
    }
    benchmark::DoNotOptimize(complete);
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Int64(c.Text.size()));
}
BENCHMARK(BM_MaskKeystrokeStdRegex)->DenseRange(0, 3);

const std::vector<std::string>& DateTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 engine(2026);
    auto random = [&engine] { return unsigned(engine()); };
    std::vector<std::string> r;
    r.reserve(100000);
    char buffer[32];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u %02u:%02u:%02u", 1 + random() % 28,
                    1 + random() % 12, 1950 + random() % 100, random() % 24, random() % 60,
                    random() % 60);
      r.push_back(buffer);
    }
    return r;
  }();
  return texts;
}

void BM_ParseDateText(benchmark::State& State) {
  SetThreadLocale(LANG_TURKISH_TR);
  LocaleChanged();
  const auto& texts = DateTexts();
  for (auto _ : State) {
    double sum = 0;
    for (const auto& t : texts) {
      TDateTime d = 0;
      if (!ParseDateText(t, d)) State.SkipWithError("refused");
      sum += d;
    }
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Int64(texts.size()));
}
BENCHMARK(BM_ParseDateText)->Unit(benchmark::kMillisecond);

void BM_Strptime(benchmark::State& State) {
  const auto& texts = DateTexts();
  for (auto _ : State) {
    double sum = 0;
    for (const auto& t : texts) {
      std::tm tm{};
      if (!strptime(t.c_str(), "%d.%m.%Y %H:%M:%S", &tm)) State.SkipWithError("refused");
      sum += double(timegm(&tm)) / 86400.0;
    }
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Int64(texts.size()));
}
BENCHMARK(BM_Strptime)->Unit(benchmark::kMillisecond);

void BM_CompileRepeat(benchmark::State& State) {
  for (auto _ : State) {
    TcxRegExpr expr;
    TStringStream source("\\d{1,500}");
    expr.Compile(&source);
    benchmark::DoNotOptimize(expr.IsCompiled());
  }
}
BENCHMARK(BM_CompileRepeat)->Unit(benchmark::kMicrosecond);

// The typed keys of the two masks: the separators of the first are typed (a complete position
// forces nothing), the second's digits follow one letter.
struct TTypingCase {
  AnsiString Mask;
  std::string Keys;
};

std::vector<TTypingCase> TypingCases(int N) {
  std::string times, code = "A";
  while (int(times.size()) < N) times += "12:";
  times.resize(size_t(N));
  while (int(code.size()) < N) code += char('0' + code.size() % 10);
  return {{"(\\d\\d:)*\\d\\d", times}, {"[A-Z]\\d*", code}};
}

void BM_RegExprExTyping(benchmark::State& State) {
  const std::vector<TTypingCase> cases = TypingCases(int(State.range(0)));
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(20, 20, 400, 120);
  std::vector<TcxMaskEdit*> edits;
  for (const TTypingCase& c : cases) {
    auto* e = new TcxMaskEdit(form);
    e->SetParent(form);
    e->SetBounds(10, 10 + 40 * int(edits.size()), 380, 25);
    e->GetProperties()->SetMaskKind(emkRegExprEx);
    e->GetProperties()->SetEditMask(c.Mask);
    edits.push_back(e);
  }
  form->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    for (size_t i = 0; i < cases.size(); ++i) {
      TcxMaskEdit* e = edits[i];
      State.PauseTiming();
      e->InnerTextEdit()->SetFocus();
      e->SetEditValue(Variant(AnsiString()));
      State.ResumeTiming();
      const HWND inner = e->InnerTextEdit()->Handle();
      for (char k : cases[i].Keys) SendMessage(inner, WM_CHAR, WPARAM(Byte(k)), 0);
      if (e->InnerTextEdit()->Text() != cases[i].Keys) State.SkipWithError("a key was refused");
    }
  }
  State.SetItemsProcessed(Int64(State.iterations()) * 2 * State.range(0));
  delete form;
  Application->ProcessMessages();
}
BENCHMARK(BM_RegExprExTyping)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_StdRegexPerKey(benchmark::State& State) {
  const std::vector<TTypingCase> cases = TypingCases(int(State.range(0)));
  std::vector<std::regex> judges;
  for (const TTypingCase& c : cases)
    judges.emplace_back(ToEcmaScript(c.Mask), std::regex::ECMAScript);
  for (auto _ : State) {
    for (size_t i = 0; i < cases.size(); ++i) {
      std::string text;
      bool complete = false;
      for (char k : cases[i].Keys) {
        text += k;
        complete = std::regex_match(text, judges[i]);
      }
      benchmark::DoNotOptimize(complete);
    }
  }
  State.SetItemsProcessed(Int64(State.iterations()) * 2 * State.range(0));
}
BENCHMARK(BM_StdRegexPerKey)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

// Opening a combo box's list of State.range(0) items: the list filled and measured (the widest
// item sets the popup's width), the popup sized, placed and shown, then closed again. No peer:
// the figure is reported.
void BM_ComboOpen(benchmark::State& State) {
  auto* form = new TForm(nullptr, 0);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 300, 200);
  auto* combo = new TcxComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 160, 21);
  TStringList* items = combo->Properties()->Items();
  items->BeginUpdate();
  for (int i = 0; i < State.range(0); ++i) items->Add("Item number " + std::to_string(i));
  items->EndUpdate();
  form->Show();
  Application->ProcessMessages();
  for (auto _ : State) {
    combo->DropDown();
    Application->ProcessMessages();
    if (!combo->DroppedDown()) State.SkipWithError("the list did not open");
    combo->CloseUp(false);
  }
  delete form;
  Application->ProcessMessages();
}
BENCHMARK(BM_ComboOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksAfter(
      {&RegisterFormsClasses, &RegisterFoundationClasses, &RegisterEditorsClasses}, argc, argv);
}
