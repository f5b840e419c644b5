// GCC 12 reports a false "may be used uninitialized" inside libstdc++'s <regex> compiler at -O1
// with the sanitizers; the judge's instantiations are all in this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <unordered_map>

#include "grid/editors/cxRegExpr.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "tests/grid/editors/RegExprTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/TestSupport.h"

namespace {

// How far a text gets: the count of leading characters accepted (typing stops at the first
// refusal) and whether the automaton is then complete.
struct TRun {
  int Accepted;
  bool Complete;
  bool operator==(const TRun&) const = default;
};

TRun Feed(TcxRegExpr& Expr, const std::string& Text) {
  int n = 0;
  for (char c : Text) {
    char w = c;
    if (!Expr.AcceptChar(w)) break;
    ++n;
  }
  return {n, Expr.IsComplete()};
}

TRun Match(const char* Expression, const std::string& Text) {
  TcxRegExpr e;
  const std::string errors = CompileText(e, Expression);
  EXPECT_EQ(errors, "") << Expression;
  if (!errors.empty()) return {-1, false};
  return Feed(e, Text);
}

} // namespace

TEST(RegExprGrammar, TextsGoAsFarAsTheExpressionAllows) {
  struct Case {
    const char* Expression;
    std::string Text;
    TRun Expected;
  };
  const Case cases[] = {
      // blanks outside quotes mean nothing; quoted, escaped or \s they are characters
      {"a b", "ab", {2, true}},
      {"'a b'", "a b", {3, true}},
      {"a\\x20b", "a b", {3, true}},
      {"a\\sb", "a b", {3, true}},
      {"a b", "a b", {1, false}},
      {"a}]-,^", "a}]-,^", {6, true}}, // closing brackets and the like are literals outside
      {"'it''s'", "it's", {4, true}},
      // escapes: references repeat the group's pattern, not its text
      {"(a|b)\\12", "ba2", {3, true}},
      {"(a|b)\\1", "ab", {2, true}},
      {"(a|b){2}\\1", "bab", {3, true}}, // a reference to a group expanded by its count
      {"((a){2}b)\\2\\1", "aabaaab", {7, true}},
      {"\\0", "0", {1, true}},
      {"\\.", ".", {1, true}},
      {"\\.", "x", {0, false}},
      {"a\\", "a", {1, true}},
      {"\\t\\n\\r\\f\\e\\a", "\t\n\r\f\x1B\x07", {6, true}},
      {"\\x41\\x6a", "Aj", {2, true}},
      {"\\d\\D\\w\\W\\S", "1x_-y", {5, true}},
      {"\\w", "-", {0, false}},
      {".", "\xFE", {1, true}},
      // sets
      {"[a-]+", "a-a", {3, true}},
      {"[-a]+", "-a", {2, true}},
      {"[.]", ".", {1, true}},
      {"[.]", "x", {0, false}},
      {"[^a-c]", "d", {1, true}},
      {"[^a-c]", "b", {0, false}},
      {"[a-c\\d]+", "b7", {2, true}},
      {"['a-']", "-", {1, true}},
      // counts
      {"x{2}", "xxx", {2, true}},
      {"x{2,}", "xxxxx", {5, true}},
      {"x{2,4}", "xxxxx", {4, true}},
      {"x{2,4}", "x", {1, false}},
      {"ax{0}b", "ab", {2, true}},
      {"(x?){2}", "", {0, true}},
      {"a*?", "aa", {2, true}},
      // a trailing part that can match nothing does not hold completion back
      {"x(y?)", "x", {1, true}},
      {"x(y?)", "xy", {2, true}},
      {"a\\d{0,2}", "a", {1, true}},
      {"a\\d{0,2}", "a123", {3, true}},
      {"((a?)(b?))c?", "", {0, true}},
      {"(a?){1,}", "aaa", {3, true}},
      {"(a?){1,}b", "aab", {3, true}},
      // alternation
      {"ab|cd", "cd", {2, true}},
      {"ab|cd", "ad", {1, false}},
      {"(a|bc)+", "abca", {4, true}},
      {"a*", "", {0, true}},
      {"x?", "", {0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression + std::string(" <- ") + c.Text);
    EXPECT_EQ(Match(c.Expression, c.Text), c.Expected);
  }
}

TEST(RegExprGrammar, ErrorsAreCollectedPerPhaseWithTheirPositions) {
  struct Case {
    const char* Expression;
    const char* Errors;
  };
  const Case cases[] = {
      {"", "The source stream is empty"},
      {" \t\r\n", "The source stream is empty"},
      {"(a", "Missing ')'"},
      {"a)", "Unnecessary ')'"},
      {")(", "Line1, Char1: Illegal ')'\nThe alternative should not be empty"},
      {"[a", "Line1, Char3: Missing ']'"},
      {"[a-", "Line1, Char4: Missing ']'"},
      {"a{2", "Line1, Char4: Missing '}'"},
      {"'ab", "Line1, Char4: Missing ' ' '"},
      {"a\\ b", "Line1, Char3: The space character is not allowed after '\\'"},
      {"\\x4", "Line1, Char4: Hexadecimal number expected"},
      {"\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
      {"a{1x}", "Line1, Char4: Illegal 'x'"},
      {"a{'}", "Line1, Char3: Illegal ' ' '"},
      // the scanner reports every error of its phase at once; lines are counted by CR
      {"\\xg\r\na{q}",
       "Line1, Char3: Hexadecimal number expected but 'g' found\n"
       "Line2, Char3: Illegal 'q'"},
      {"*a", "Line1, Char1: Illegal quantifier '*'"},
      {"{2}a", "Line1, Char1: Incorrect parameter quantifier"},
      {"x{,2}", "Line1, Char3: Incorrect parameter quantifier"},
      {"x{3,1}", "Line1, Char5: Incorrect parameter quantifier"},
      {"x{}", "Line1, Char3: Incorrect parameter quantifier"},
      {"x{1,2,3}", "Line1, Char6: Incorrect parameter quantifier"},
      {"x?{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"a**", "Line1, Char3: The '*' quantifier cannot be applied here"},
      {"(a?)+", "Line1, Char5: The '+' quantifier cannot be applied here"},
      {"\\3(a)", "Line1, Char1: Too big reference number"},
      {"[]", "Line1, Char2: Can't create empty enumeration"},
      {"[^]", "Line1, Char3: Can't create empty enumeration"},
      {"[a-a]",
       "Line1, Char4: The starting character of the subrange must be less than the "
       "finishing one"},
      {"[z-a]",
       "Line1, Char4: The starting character of the subrange must be less than the "
       "finishing one"},
      {"[a-c-e]", "Line1, Char5: Illegal '-'"},
      {"a||b", "Line1, Char3: The alternative should not be empty"},
      {"|a", "Line1, Char1: The alternative should not be empty"},
      {"a|", "The alternative should not be empty"},
      {"()", "Line1, Char2: The block should not be empty"},
      {"(a|)", "Line1, Char4: The block should not be empty"},
      {"{", "Line1, Char2: Missing '}'"},
      // counts are bounded; a number beyond 32 bits is one more error, not an exception
      {"x{0,1001}", "Line1, Char5: Incorrect parameter quantifier"},
      {"x{0,2000000000}", "Line1, Char5: Incorrect parameter quantifier"},
      {"x{99999999999}", "Line1, Char3: Incorrect parameter quantifier"},
      {"(x{1000}){1000}", "Line1, Char10: The expression is too complex"},
      {"(a\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1\\1)",
       "Line1, Char31: The expression is too complex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    TcxRegExpr e;
    EXPECT_EQ(CompileText(e, c.Expression), c.Errors);
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(e.CompiledSource(), nullptr);
  }
}

TEST(RegExprGrammar, DeepNestingIsRefusedNotOverflowed) {
  TcxRegExpr e;
  const std::string deep = std::string(5000, '(') + "a" + std::string(5000, ')');
  EXPECT_EQ(CompileText(e, deep), "Line1, Char201: The expression is too complex");
  // Second quantifiers and counts nest too: «a+???...», «a{1}{1}...».
  EXPECT_EQ(CompileText(e, "a+" + std::string(3000, '?')),
            "Line1, Char203: The expression is too complex");
  std::string counts = "a";
  for (int i = 0; i < 300; ++i) counts += "{1}";
  EXPECT_EQ(CompileText(e, counts), "Line1, Char602: The expression is too complex");
  const std::string allowed = std::string(150, '(') + "a" + std::string(150, ')');
  EXPECT_EQ(CompileText(e, allowed), "");
  EXPECT_EQ(Feed(e, "a"), (TRun{1, true}));
}

// A group that refers to itself while it is parsed doubles with each reference: «(\1» copies the
// still empty group, so «(\1\1...\1a)» holds 2^n groups and a single character test. The copies
// are counted before they are made, so a long run of references is refused at once instead of
// building groups without end. The work is read from the parsed items (one "<Start_Block>" per
// group).
TEST(RegExprGrammar, SelfReferencesDoubleTheGroupsUpToABound) {
  auto groups = [](const AnsiString& Dump) {
    int n = 0;
    for (size_t at = Dump.find("<Start_Block>"); at != AnsiString::npos;
         at = Dump.find("<Start_Block>", at + 1))
      ++n;
    return n;
  };
  auto expression = [](int References) {
    AnsiString r = "(";
    for (int i = 0; i < References; ++i) r += "\\1";
    return r + "a)";
  };
  struct Case {
    int References;
    int Groups; // 0: refused
  };
  const Case cases[] = {{1, 2}, {4, 16}, {8, 256}, {15, 32768}, {16, 0}, {40, 0}, {2000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.References);
    TcxRegExpr e;
    const std::string errors = CompileText(e, expression(c.References));
    if (c.Groups == 0) {
      // Refused at the first reference past the bound: the 16th, at column 2 * 16.
      EXPECT_EQ(errors, "Line1, Char32: The expression is too complex");
      continue;
    }
    ASSERT_EQ(errors, "");
    EXPECT_EQ(groups(e.DumpText()), c.Groups);
    // Every copy passes straight through: the mask still means one "a".
    EXPECT_EQ(Feed(e, "aa"), (TRun{1, true}));
  }
  // The same shape among empty alternatives, as a stored form may hold it: refused with the
  // compiler's own errors, quickly.
  TcxRegExpr e;
  AnsiString stored = "(a|";
  for (int i = 0; i < 40; ++i) stored += "\\1";
  const std::string errors = CompileText(e, stored + "||b)");
  EXPECT_NE(errors.find("The expression is too complex"), std::string::npos) << errors;
  EXPECT_FALSE(e.IsCompiled());
}

TEST(RegExprExpression, MatchingBeforeACompileRaisesAndRecompilingResets) {
  TcxRegExpr e;
  char c = 'a';
  EXPECT_THROW(e.AcceptChar(c), Exception);
  EXPECT_THROW(e.IsComplete(), Exception);
  TcxRegExprErrors* none = nullptr;
  (void)none;
  EXPECT_THROW(e.Compile(nullptr), EcxRegExprError);
  EXPECT_EQ(e.Errors().Items(0).Message(), "The source stream is not assigned");
  ASSERT_EQ(CompileText(e, "ab"), "");
  EXPECT_EQ(Feed(e, "a"), (TRun{1, false}));
  // A failed compile leaves nothing compiled; its errors stay until the next compile.
  EXPECT_NE(CompileText(e, "a("), "");
  EXPECT_THROW(e.Restart(), Exception);
  EXPECT_EQ(e.Errors().Count(), 1);
  ASSERT_EQ(CompileText(e, "cd"), "");
  EXPECT_EQ(e.Errors().Count(), 0);
  EXPECT_TRUE(e.AtStart());
  // Another expression (or this one) compiles from the compiled source.
  TcxRegExpr copy;
  copy.Compile(e.CompiledSource());
  EXPECT_EQ(Feed(copy, "cd"), (TRun{2, true}));
  e.Compile(e.CompiledSource());
  EXPECT_EQ(Feed(e, "cd"), (TRun{2, true}));
}

TEST(RegExprAutomaton, PositionHistoryAndFilterText) {
  TcxRegExpr e;
  ASSERT_EQ(CompileText(e, "\\d\\d"), "");
  EXPECT_TRUE(e.AtStart());
  EXPECT_FALSE(e.StepBack());
  char c = 'x';
  EXPECT_FALSE(e.AcceptChar(c));
  EXPECT_TRUE(e.AtStart()); // a refusal changes nothing
  EXPECT_EQ(e.FilterText("1x2"), "12");
  EXPECT_TRUE(e.IsComplete());
  EXPECT_EQ(e.FilterText("3"), ""); // from the current position
  EXPECT_TRUE(e.StepBack());
  EXPECT_FALSE(e.IsComplete());
  EXPECT_TRUE(e.StepBack());
  EXPECT_TRUE(e.AtStart());
  e.FilterText("1");
  e.Restart();
  EXPECT_TRUE(e.AtStart());
}

namespace {

std::string Repeated(const std::string& Part, int Count) {
  std::string r;
  for (int i = 0; i < Count; ++i) r += Part;
  return r;
}

// What the position allows: whether it is complete and which of the letters it accepts.
std::string Position(TcxRegExpr& Expr) {
  std::string r = Expr.IsComplete() ? "complete:" : "open:";
  for (char c : std::string("abc")) {
    char w = c;
    if (!Expr.AcceptChar(w)) continue;
    r += c;
    Expr.StepBack();
  }
  return r;
}

} // namespace

// Stored masks may be hostile: a long run of optional items linked item to item grew the graph
// with the square of its length (8,000 «a?» took over 500 MB), and each key walked those links
// from every member, so typing grew with the cube. Heap use is the measure here: the graph, and
// the history of a text typed through it, stay linear.
TEST(RegExprAutomaton, LongMasksCompileAndTypeInLinearMemory) {
  struct Case {
    std::string Mask;
    std::string Keys;
    size_t CompileBytes, TypingBytes; // the most each may add to the heap
  };
  const Case cases[] = {
      {Repeated("a?", 8000), "", 8u << 20, 0},
      {Repeated("a?", 1000), std::string(1000, 'a'), 1u << 20, 256u << 10},
      {"(" + Repeated("a?", 1000) + ")b", std::string(1000, 'a') + "b", 1u << 20, 256u << 10},
      {"(a" + Repeated("|a", 1999) + ")*", std::string(2000, 'a'), 1u << 20, 256u << 10},
      {Repeated("[ab]?", 1000) + "c", Repeated("ab", 500) + "c", 1u << 20, 256u << 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask.substr(0, 24));
    const size_t before = HeapInUse();
    TcxRegExpr e;
    ASSERT_EQ(CompileText(e, c.Mask), "");
    const size_t compiled = HeapInUse();
    ASSERT_LT(compiled - before, c.CompileBytes);
    if (c.Keys.empty()) continue;
    TMaskTextRecorder editor(e);
    EXPECT_EQ(editor.Run(c.Keys), c.Keys);
    EXPECT_TRUE(e.IsComplete());
    EXPECT_LT(HeapInUse() - compiled, c.TypingBytes);
  }
}

// The history keeps a set that is a part of the one before it as that part; stepping back must
// give every earlier position as typing up to it did.
TEST(RegExprAutomaton, EveryPositionStepsBackToWhatTypingGave) {
  struct Case {
    std::string Mask, Text;
  };
  std::vector<Case> cases = {
      {Repeated("a?", 12) + "b", std::string(12, 'a') + "b"},
      {"(a|a|b|a)*c?", "aabbab"},
      {"(ab?)*(ba)?", "abaabba"},
      {"((a|b)?(a|c)?b)*", "abcbbacb"},
      {"a{2,5}b?c*", "aaaabcc"},
  };
  TPatternGenerator generator(83);
  std::mt19937 letters(83);
  for (int i = 0; i < 40; ++i) {
    Case c{generator.Pattern(), ""};
    TcxRegExpr e;
    ASSERT_EQ(CompileText(e, c.Mask), "");
    for (int k = 0; k < 8; ++k) {
      char w = "abc"[letters() % 3];
      if (e.AcceptChar(w)) c.Text += w;
    }
    cases.push_back(c);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    TcxRegExpr typed;
    ASSERT_EQ(CompileText(typed, c.Mask), "");
    ASSERT_EQ(Feed(typed, c.Text).Accepted, int(c.Text.size()));
    for (size_t n = c.Text.size(); n-- > 0;) {
      ASSERT_TRUE(typed.StepBack());
      TcxRegExpr fresh;
      ASSERT_EQ(CompileText(fresh, c.Mask), "");
      Feed(fresh, c.Text.substr(0, n));
      EXPECT_EQ(Position(typed), Position(fresh)) << "after '" << c.Text.substr(0, n) << "'";
    }
    EXPECT_TRUE(typed.AtStart());
  }
}

// Sets that share nothing with the two before them («abc» through three sets of 1,000 members)
// are kept whole, up to a bound on the history: past it the text gets no further, the position
// stays as it was, and stepping back makes room again.
TEST(RegExprAutomaton, HistoryStopsAtItsBoundAndStepsBackFromIt) {
  TcxRegExpr e;
  ASSERT_EQ(CompileText(e, "(a|b|c" + Repeated("|a|b|c", 999) + ")*"), "");
  const size_t compiled = HeapInUse();
  const std::string keys = Repeated("abc", 1000);
  const TRun run = Feed(e, keys);
  const int reached = int(MaxHistoryStates / 1000);
  EXPECT_GT(run.Accepted, reached - 2);
  EXPECT_LT(run.Accepted, reached + 2);
  EXPECT_EQ(e.IsComplete(), true);
  EXPECT_LT(HeapInUse() - compiled, 4 * MaxHistoryStates * sizeof(void*));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.StepBack());
  char w = keys[size_t(run.Accepted - 3)];
  EXPECT_TRUE(e.AcceptChar(w));
  EXPECT_TRUE(e.IsComplete());
}

TEST(RegExprAutomaton, AutoCompleteInsertsAndStepBackRemovesForcedLiterals) {
  LocaleScope tr(LANG_TURKISH_TR);
  struct Case {
    const char* Expression;
    std::string Keys; // '<' steps back, '^' restarts
    std::string Text;
    int Inserted, Removed;
  };
  const Case cases[] = {
      {"\\d\\d:\\d\\d", "12", "12:", 1, 0},
      {"\\d\\d:\\d\\d", "12<", "1", 1, 1},
      {"\\d\\d:\\d\\d", "1234", "12:34", 1, 0},
      {"\\d\\d:\\d\\d", "12:", "12:", 1, 0}, // a typed literal after the inserted one is refused
      {"abc", "", "abc", 3, 0},
      {"abc", "<", "", 3, 3}, // every forced literal goes back, down to the start
      {"a|b", "", "", 0, 0},
      {"(a|a)", "", "a", 1, 0},
      {"x-\\d\\d", "", "x-", 2, 0},
      {"\\d-(ab|ac)", "1", "1-a", 2, 0},
      {"\\d/\\d", "1", "1.", 1, 0}, // the locale's separator
      {"\\d+-", "1", "1", 0, 0},    // a choice: another digit or the dash
      {"a?b", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression + std::string(" keys ") + c.Keys);
    TcxRegExpr e;
    TMaskTextRecorder r(e);
    ASSERT_EQ(CompileText(e, c.Expression), "");
    e.SetAutoComplete(true);
    EXPECT_EQ(r.Run(c.Keys), c.Text);
    EXPECT_EQ(r.InsertedCount, c.Inserted);
    EXPECT_EQ(r.RemovedCount, c.Removed);
  }
  // Switched on before the compile, the literals are inserted by the compile itself.
  TcxRegExpr e;
  TMaskTextRecorder r(e);
  e.SetAutoComplete(true);
  ASSERT_EQ(CompileText(e, "abc"), "");
  EXPECT_EQ(r.Text, "abc");
  EXPECT_TRUE(e.IsComplete());
}

TEST(RegExprAutomaton, CaseInsensitiveLiteralsFollowTheLocaleUpperCasing) {
  struct Case {
    LCID Locale;
    const char* Expression;
    AnsiString Typed;
    bool Accepted;
    AnsiString Becomes;
  };
  const Case cases[] = {
      {LANG_TURKISH_TR, "A", "a", true, "A"},
      {LANG_ENGLISH_US, "A", "a", true, "A"},
      {LANG_TURKISH_TR, "I", "ı"_a, true, "I"},
      {LANG_TURKISH_TR, "I", "i", false, "i"},
      {LANG_ENGLISH_US, "I", "i", true, "I"},
      {LANG_TURKISH_TR, "'İ'", "i", true, "İ"_a},
      {LANG_TURKISH_TR, "'ş'", "Ş"_a, true, "ş"_a},
      {LANG_TURKISH_TR, "[a-c]", "B", false, "B"}, // ranges are bytes
      {LANG_TURKISH_TR, "[abc]", "B", true, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Expression) + " " + std::to_string(c.Locale));
    LocaleScope locale(c.Locale);
    TcxRegExpr e;
    ASSERT_EQ(CompileText(e, Utf8ToCp1254(c.Expression)), "");
    e.SetCaseInsensitive(true);
    char ch = c.Typed[0];
    EXPECT_EQ(e.AcceptChar(ch), c.Accepted);
    EXPECT_EQ(ch, c.Becomes[0]);
  }
}

TEST(RegExprAutomaton, SeparatorsAreTheLocalesAtTestTime) {
  TcxRegExpr e;
  LocaleScope tr(LANG_TURKISH_TR);
  ASSERT_EQ(CompileText(e, "\\d/\\d:\\d"), "");
  EXPECT_EQ(Feed(e, "1.2:3"), (TRun{5, true}));
  e.Restart();
  EXPECT_EQ(Feed(e, "1/2"), (TRun{1, false}));
  {
    LocaleScope en(LANG_ENGLISH_US); // compiled under tr, tested under en
    e.Restart();
    EXPECT_EQ(Feed(e, "1/2:3"), (TRun{5, true}));
  }
}

// ---------------------------------------------------------------------------------------------
// The judge: std::regex_match on generated patterns over the letters a, b, c.

namespace {

// Whether some extension of a text by at most Left letters matches; remembered per text, as
// the texts of one pattern share their prefixes.
class TViability {
public:
  explicit TViability(const std::regex& Judge) : FJudge(Judge) {}
  bool Viable(const std::string& Text, int Left) {
    auto [it, added] = FKnown.try_emplace(Text, -1, 7);
    auto& [viableAt, deadUpTo] = it->second; // shortest left known to work, longest known not to
    if (viableAt >= 0 && viableAt <= Left) return true;
    if (deadUpTo != 7 && deadUpTo >= Left) return false;
    bool r = std::regex_match(Text, FJudge);
    for (const char* c = "abc"; !r && Left > 0 && *c; ++c) r = Viable(Text + *c, Left - 1);
    auto& known = FKnown[Text];
    if (r) known.first = known.first < 0 ? Left : std::min(known.first, Left);
    else known.second = known.second == 7 ? Left : std::max(known.second, Left);
    return r;
  }

private:
  const std::regex& FJudge;
  std::unordered_map<std::string, std::pair<int, int>> FKnown;
};

} // namespace

TEST(RegExprJudge, CompletionAndRefusalAgreeWithStdRegex) {
  TPatternGenerator generator(20261209);
  std::mt19937 texts(7);
  int patterns = 0, refusals = 0;
  for (int p = 0; p < 100; ++p) {
    const std::string pattern = generator.Pattern();
    SCOPED_TRACE(pattern);
    const std::regex judge(pattern, std::regex::ECMAScript);
    TcxRegExpr e;
    ASSERT_EQ(CompileText(e, pattern), "");
    TViability viability(judge);
    ++patterns;
    for (int t = 0; t < 8; ++t) {
      e.Restart();
      std::string prefix;
      EXPECT_EQ(e.IsComplete(), std::regex_match(prefix, judge)) << "empty text";
      const int length = int(texts() % 7);
      for (int i = 0; i < length; ++i) {
        const char c = "abc"[texts() % 3];
        char w = c;
        const bool accepted = e.AcceptChar(w);
        EXPECT_EQ(accepted, viability.Viable(prefix + c, 6)) << "after '" << prefix << "' + " << c;
        if (!accepted) {
          ++refusals;
          continue; // the position stays; try another letter
        }
        prefix += c;
        EXPECT_EQ(e.IsComplete(), std::regex_match(prefix, judge)) << "text '" << prefix << "'";
      }
    }
  }
  EXPECT_EQ(patterns, 100);
  EXPECT_GT(refusals, 50); // the texts do meet the patterns' limits
}
