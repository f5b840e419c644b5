// Dataset filter expressions: tokens, the parser, and evaluation.
//
// Sections: nodes; tokens; parser; evaluation.

#include "platform/db/DBFilter.h"

#include <cctype>
#include <cstring>

#include "platform/classes/ResStrings.h"
#include "platform/rtl/SysUtils.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// Nodes

enum class TNodeKind { Or, And, Not, Compare, Like, Between, In, IsNull, Truth };
enum class TCompareOp { Eq, Ne, Lt, Le, Gt, Ge };

// A field, or a literal value (Field null).
struct TOperand {
  const TField* Field = nullptr;
  Variant Value;
  bool Partial = false; // a text literal ending in '*': the '*' removed
};

// Which members count depends on Kind: Or, And and Not use Children; Compare uses Op and two
// operands; Like, Between, In and IsNull use Negated and Operands. Operands keep raw pointers to
// the dataset's fields, so a tree must be dropped before those fields are deleted.
struct TFilterNode {
  TNodeKind Kind;
  bool Negated = false;
  TCompareOp Op = TCompareOp::Eq;
  std::vector<std::unique_ptr<TFilterNode>> Children; // Or, And, Not
  std::vector<TOperand> Operands;                     // the tested operand first
};

namespace {
// ---------------------------------------------------------------------------------------------
// Tokens

enum class TTok { End, Name, Text, Number, Symbol };
struct TToken {
  TTok Kind = TTok::End;
  AnsiString Text; // a name, text literal, number or symbol
  // Set for a name written in brackets, so that a field called AND, NULL or TRUE can still be
  // named: [AND] is not taken for a keyword or constant.
  bool Bracketed = false;
};

bool IsKeyword(const TToken& T, const char* Word) {
  return T.Kind == TTok::Name && !T.Bracketed && SameText(T.Text, Word);
}

// Recursive descent with one token of lookahead: FTok is the next token not yet consumed, and each
// Parse method below Parse returns with FTok on the token after its own part. OR binds loosest,
// then AND, NOT and the tests, so A OR B AND C becomes Or(A, And(B, C)). Errors leave as
// exceptions, and the unique_ptr nodes built so far free themselves.
class TParser {
public:
  TParser(const AnsiString& Text, const TDataSet* DataSet) : FText(Text), FDataSet(DataSet) {
    Advance();
  }
  std::unique_ptr<TFilterNode> Parse() {
    auto n = ParseOr();
    if (FTok.Kind != TTok::End) Fail("unexpected '" + FTok.Text + "'");
    return n;
  }

private:
  [[noreturn]] void Fail(const AnsiString& What) const {
    DatabaseError("Filter expression incorrectly formed: " + What, const_cast<TDataSet*>(FDataSet));
  }

  void Advance() {
    const AnsiString& s = FText;
    while (FPos < s.size() && std::isspace(static_cast<unsigned char>(s[FPos]))) ++FPos;
    FTok = TToken();
    if (FPos >= s.size()) return;
    char c = s[FPos];
    if (c == '\'') {
      FTok.Kind = TTok::Text;
      // A doubled quote stands for one quote within the text and a single one closes it: 'it''s'
      // gives it's. The outer quotes are not kept, so '' is a Text token with empty Text.
      for (++FPos;; ++FPos) {
        if (FPos >= s.size()) Fail("a text is not closed");
        if (s[FPos] == '\'') {
          if (FPos + 1 < s.size() && s[FPos + 1] == '\'') {
            FTok.Text += '\'';
            ++FPos;
            continue;
          }
          ++FPos;
          return;
        }
        FTok.Text += s[FPos];
      }
    }
    if (c == '[') {
      size_t end = s.find(']', FPos);
      if (end == AnsiString::npos) Fail("a field name is not closed");
      FTok = {TTok::Name, s.substr(FPos + 1, end - FPos - 1), true};
      FPos = end + 1;
      return;
    }
    auto digit = [&](size_t i) {
      return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
    };
    // A minus is read only as the sign of a number, so it needs a digit directly after it; there
    // is no subtraction in the grammar. A leading point works the same way: .5 is a number.
    if (digit(FPos) || ((c == '-' || c == '.') && digit(FPos + 1))) {
      FTok.Kind = TTok::Number;
      size_t i = FPos + 1;
      while (digit(i)) ++i;
      // The point, or the locale's decimal separator when a digit follows.
      if (i < s.size() && (s[i] == '.' || s[i] == FormatSettings.DecimalSeparator) &&
          digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
      }
      if (i < s.size() && (s[i] == 'e' || s[i] == 'E') &&
          (digit(i + 1) || ((s[i + 1] == '-' || s[i + 1] == '+') && digit(i + 2)))) {
        i += 2;
        while (digit(i)) ++i;
      }
      FTok.Text = s.substr(FPos, i - FPos);
      FPos = i;
      return;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
        static_cast<unsigned char>(c) >= 0x80) {
      size_t i = FPos;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                              static_cast<unsigned char>(s[i]) >= 0x80))
        ++i;
      FTok = {TTok::Name, s.substr(FPos, i - FPos), false};
      FPos = i;
      return;
    }
    // Longer symbols come before those they begin with; with '<' first, '<=' would be split into
    // '<' and '='.
    static const char* const symbols[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "(", ")", ","};
    for (const char* sym : symbols)
      if (s.compare(FPos, std::strlen(sym), sym) == 0) {
        FTok = {TTok::Symbol, sym, false};
        FPos += std::strlen(sym);
        return;
      }
    Fail(AnsiString("unexpected '") + c + "'");
  }

  bool Symbol(const char* S) const { return FTok.Kind == TTok::Symbol && FTok.Text == S; }
  void Expect(const char* S) {
    if (!Symbol(S)) Fail(AnsiString("'") + S + "' expected");
    Advance();
  }

  static std::unique_ptr<TFilterNode> Node(TNodeKind K) {
    auto n = std::make_unique<TFilterNode>();
    n->Kind = K;
    return n;
  }

  // A single term is returned as it is. An Or node is made only when an OR follows, and then takes
  // all terms of the chain as children, so A OR B OR C is one node with three.
  std::unique_ptr<TFilterNode> ParseOr() {
    auto left = ParseAnd();
    if (!IsKeyword(FTok, "OR")) return left;
    auto n = Node(TNodeKind::Or);
    n->Children.push_back(std::move(left));
    while (IsKeyword(FTok, "OR")) {
      Advance();
      n->Children.push_back(ParseAnd());
    }
    return n;
  }

  std::unique_ptr<TFilterNode> ParseAnd() {
    auto left = ParseFactor();
    if (!IsKeyword(FTok, "AND")) return left;
    auto n = Node(TNodeKind::And);
    n->Children.push_back(std::move(left));
    while (IsKeyword(FTok, "AND")) {
      Advance();
      n->Children.push_back(ParseFactor());
    }
    return n;
  }

  // NOT takes just the next factor: NOT A = 1 AND B = 2 means (NOT A = 1) AND B = 2. A parenthesis
  // opens a whole condition, not an operand, so what stands inside must be a condition by itself.
  std::unique_ptr<TFilterNode> ParseFactor() {
    if (IsKeyword(FTok, "NOT")) {
      Advance();
      auto n = Node(TNodeKind::Not);
      n->Children.push_back(ParseFactor());
      return n;
    }
    if (Symbol("(")) {
      Advance();
      auto n = ParseOr();
      Expect(")");
      return n;
    }
    TOperand left = ParseOperand();
    return ParseTest(std::move(left));
  }

  std::unique_ptr<TFilterNode> ParseTest(TOperand Left) {
    struct TOpEntry {
      const char* Symbol;
      TCompareOp Op;
    };
    static const TOpEntry ops[] = {{"=", TCompareOp::Eq},  {"<>", TCompareOp::Ne},
                                   {"!=", TCompareOp::Ne}, {"<", TCompareOp::Lt},
                                   {"<=", TCompareOp::Le}, {">", TCompareOp::Gt},
                                   {">=", TCompareOp::Ge}};
    for (const TOpEntry& e : ops)
      if (Symbol(e.Symbol)) {
        Advance();
        auto n = Node(TNodeKind::Compare);
        n->Op = e.Op;
        TOperand right = ParseOperand();
        // Converts a text on the right once, here, so a malformed value is reported while parsing
        // and the conversion is not repeated for each record.
        Coerce(Left, right);
        n->Operands = {std::move(Left), std::move(right)};
        return n;
      }
    if (IsKeyword(FTok, "IS")) {
      Advance();
      auto n = Node(TNodeKind::IsNull);
      if (IsKeyword(FTok, "NOT")) {
        n->Negated = true;
        Advance();
      }
      if (!IsKeyword(FTok, "NULL")) Fail("NULL expected after IS");
      Advance();
      n->Operands.push_back(std::move(Left));
      return n;
    }
    bool negated = false;
    if (IsKeyword(FTok, "NOT")) {
      negated = true;
      Advance();
    }
    if (IsKeyword(FTok, "LIKE")) {
      Advance();
      auto n = Node(TNodeKind::Like);
      n->Negated = negated;
      n->Operands = {std::move(Left), ParseOperand()};
      return n;
    }
    if (IsKeyword(FTok, "BETWEEN")) {
      Advance();
      auto n = Node(TNodeKind::Between);
      n->Negated = negated;
      TOperand low = ParseOperand();
      // This AND belongs to the range. The bounds are read with ParseOperand, which stops before
      // it, so in A BETWEEN 1 AND 5 AND B = 2 the second AND is left for ParseAnd.
      if (!IsKeyword(FTok, "AND")) Fail("AND expected in BETWEEN");
      Advance();
      TOperand high = ParseOperand();
      Coerce(Left, low);
      Coerce(Left, high);
      n->Operands = {std::move(Left), std::move(low), std::move(high)};
      return n;
    }
    if (IsKeyword(FTok, "IN")) {
      Advance();
      Expect("(");
      auto n = Node(TNodeKind::In);
      n->Negated = negated;
      // Copied, not moved: Coerce still needs the tested field for every item of the list.
      n->Operands.push_back(Left);
      for (;;) {
        TOperand v = ParseOperand();
        Coerce(Left, v);
        n->Operands.push_back(std::move(v));
        if (!Symbol(",")) break;
        Advance();
      }
      Expect(")");
      return n;
    }
    if (negated) Fail("LIKE, BETWEEN or IN expected after NOT");
    if (Left.Field && Left.Field->DataType() != ftBoolean)
      Fail("a condition expected after '" + Left.Field->FieldName() + "'");
    // A lone text is a condition only when it reads as a Boolean ('True'); any other would
    // fail at every record.
    if (!Left.Field && VarIsStr(Left.Value)) {
      AnsiString t = Left.Value.AsString();
      try {
        Left.Value = Variant(t).AsBoolean();
      } catch (const EVariantError&) {
        Fail("a condition expected after '" + t + "'");
      }
    }
    auto n = Node(TNodeKind::Truth);
    n->Operands.push_back(std::move(Left));
    return n;
  }

  TOperand ParseOperand() {
    TOperand o;
    switch (FTok.Kind) {
    case TTok::Text:
      o.Value = FTok.Text;
      // The '*' stays in Value: Compare strips it when it uses the text as a prefix, and LIKE
      // needs it as a wildcard.
      if (!FTok.Text.empty() && FTok.Text.back() == '*') o.Partial = true;
      break;
    case TTok::Number: {
      AnsiString t = FTok.Text;
      for (char& ch : t)
        if (ch == FormatSettings.DecimalSeparator) ch = '.';
      TFormatSettings point = FormatSettings;
      point.DecimalSeparator = '.';
      double d = 0;
      if (!TryStrToFloat(t, d, point)) Fail("'" + FTok.Text + "' is not a number");
      // Whole numbers become integers, others stay floating: 12 gives an integer, 12.0 and 1e3 a
      // double. The bound lies just below 2 to the power 63 (about 9.22e18), because casting a
      // double beyond the integer's range is undefined.
      bool integral = t.find_first_of(".eE") == AnsiString::npos;
      o.Value =
          integral && d >= -9.2e18 && d <= 9.2e18 ? Variant(static_cast<long long>(d)) : Variant(d);
      break;
    }
    case TTok::Name:
      if (!FTok.Bracketed && SameText(FTok.Text, "NULL")) o.Value = Null();
      else if (!FTok.Bracketed && SameText(FTok.Text, "TRUE")) o.Value = true;
      else if (!FTok.Bracketed && SameText(FTok.Text, "FALSE")) o.Value = false;
      else {
        o.Field = FDataSet->FindField(FTok.Text);
        if (!o.Field)
          DatabaseError(Format(LoadResString(&SFieldNotFound), {FTok.Text}),
                        const_cast<TDataSet*>(FDataSet));
      }
      break;
    default:
      Fail(FTok.Kind == TTok::End ? AnsiString("an operand is missing")
                                  : "unexpected '" + FTok.Text + "'");
    }
    Advance();
    return o;
  }

  // A text literal compared with a number, date or Boolean field is read as that kind.
  void Coerce(const TOperand& Field, TOperand& Literal) {
    const TField* f = Field.Field;
    if (!f || Literal.Field || !VarIsStr(Literal.Value)) return;
    AnsiString t = Literal.Value.AsString();
    try {
      if (dynamic_cast<const TNumericField*>(f)) Literal.Value = StrToFloat(t);
      else if (dynamic_cast<const TDateTimeField*>(f))
        Literal.Value = Variant::FromDateTime(StrToDateTime(t));
      else if (f->DataType() == ftBoolean) Literal.Value = Variant(t).AsBoolean();
      else return;
    } catch (const Exception&) {
      Fail("'" + t + "' is not a value for field '" + f->FieldName() + "'");
    }
    Literal.Partial = false;
  }

  AnsiString FText;
  size_t FPos = 0;
  const TDataSet* FDataSet;
  TToken FTok;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Evaluation

TFilterExpr::TFilterExpr(const AnsiString& Text, const TDataSet* DataSet)
    : FRoot(TParser(Text, DataSet).Parse()) {}

// Defined here because FRoot's deleter needs TFilterNode complete, and the header only declares
// it.
TFilterExpr::~TFilterExpr() = default;

namespace {
bool IsBlank(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// CompareValues' answer for values of kinds that do not compare (a text that is no number
// against a number): equal to nothing, neither less nor greater.
constexpr int Incomparable = 2;

// -1, 0 or 1, or Incomparable; texts by the locale's collation.
int CompareValues(const Variant& A, const Variant& B, bool CaseInsensitive) {
  if (VarIsStr(A) && VarIsStr(B)) {
    int c = CaseInsensitive ? AnsiCompareText(A.AsString(), B.AsString())
                            : AnsiCompareStr(A.AsString(), B.AsString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // The kind of either side decides: a date makes both dates, otherwise a Boolean makes both
  // Booleans, otherwise both are read as doubles. So the number 5 against the text '12' compares 5
  // with 12 and gives -1.
  TVarType ta = VarType(A) & varTypeMask, tb = VarType(B) & varTypeMask;
  double a, b;
  try {
    if (ta == varDate || tb == varDate) a = A.AsDateTime(), b = B.AsDateTime();
    else if (ta == varBoolean || tb == varBoolean) a = A.AsBoolean(), b = B.AsBoolean();
    else a = A.AsDouble(), b = B.AsDouble();
  } catch (const EVariantError&) {
    return Incomparable; // a record's text that does not read as the other side's kind
  }
  return a < b ? -1 : a > b ? 1 : a == b ? 0 : Incomparable;
}

// Walks pattern and text together. At a wildcard run it tries the rest of the pattern at each
// later position of the text until one matches to the end: abcbd against a%bd fails at the first
// b, where c follows instead of d, and succeeds at the second. Other pattern characters must be
// equal byte for byte; case is settled by the caller, which upper-cases both sides when asked.
bool LikeMatch(const char* S, const char* P) {
  for (; *P; ++P) {
    if (*P == '%' || *P == '*') {
      while (P[1] == '%' || P[1] == '*') ++P;
      if (!P[1]) return true;
      for (; *S; ++S)
        if (LikeMatch(S, P + 1)) return true;
      return false;
    }
    if (!*S) return false;
    if (*P != '_' && *P != '?' && *P != *S) return false;
    ++S;
  }
  return !*S;
}
} // namespace

// Walks the tree for one record. Field operands are fetched through C.Get when a test needs them,
// literals come from the tree, and the local walker borrows both lambdas by reference. Logic is
// two-valued: a test that a NULL leaves undecided is false, and a Not node above turns it to true.
// With F NULL, F NOT IN (1) is false but NOT (F IN (1)) is true.
bool TFilterExpr::Evaluate(const TContext& C) const {
  auto value = [&](const TOperand& O) { return O.Field ? C.Get(C.Fn, O.Field) : O.Value; };
  auto text = [&](const Variant& V) {
    AnsiString s = VarToStr(V);
    return C.CaseInsensitive ? AnsiUpperCase(s) : s;
  };
  struct TWalker {
    const TContext& C;
    decltype(value)& Value;
    decltype(text)& Text;
    bool Eval(const TFilterNode& N) const {
      switch (N.Kind) {
      case TNodeKind::Or:
        for (const auto& c : N.Children)
          if (Eval(*c)) return true;
        return false;
      case TNodeKind::And:
        for (const auto& c : N.Children)
          if (!Eval(*c)) return false;
        return true;
      case TNodeKind::Not: return !Eval(*N.Children[0]);
      case TNodeKind::IsNull: return IsBlank(Value(N.Operands[0])) != N.Negated;
      case TNodeKind::Truth: {
        Variant v = Value(N.Operands[0]);
        return !IsBlank(v) && v.AsBoolean();
      }
      case TNodeKind::Compare: return Compare(N);
      case TNodeKind::Like: {
        Variant v = Value(N.Operands[0]), p = Value(N.Operands[1]);
        if (IsBlank(v) || IsBlank(p)) return false;
        return LikeMatch(Text(v).c_str(), Text(p).c_str()) != N.Negated;
      }
      case TNodeKind::Between: {
        Variant v = Value(N.Operands[0]), lo = Value(N.Operands[1]), hi = Value(N.Operands[2]);
        if (IsBlank(v) || IsBlank(lo) || IsBlank(hi)) return false;
        int a = CompareValues(lo, v, C.CaseInsensitive),
            b = CompareValues(v, hi, C.CaseInsensitive);
        // Both bounds belong to the range: for 5 BETWEEN 5 AND 9, a is 0 and b is -1. Incomparable
        // has to be ruled out before the negation, or NOT BETWEEN would pass such a record.
        bool in = a <= 0 && b <= 0;
        if (a == Incomparable || b == Incomparable) return false;
        return in != N.Negated;
      }
      case TNodeKind::In: {
        Variant v = Value(N.Operands[0]);
        if (IsBlank(v)) return false;
        for (size_t i = 1; i < N.Operands.size(); ++i) {
          Variant e = Value(N.Operands[i]);
          // NULL items are passed over, so F NOT IN (1, NULL) passes a record with F = 2.
          if (!IsBlank(e) && CompareValues(v, e, C.CaseInsensitive) == 0) return !N.Negated;
        }
        return N.Negated;
      }
      }
      return false;
    }
    bool Compare(const TFilterNode& N) const {
      const TOperand &lo = N.Operands[0], &ro = N.Operands[1];
      Variant l = Value(lo), r = Value(ro);
      bool ln = IsBlank(l), rn = IsBlank(r);
      // = NULL and <> NULL are the NULL tests; other comparisons with NULL fail.
      if (ln || rn) {
        if (N.Op == TCompareOp::Eq) return ln && rn;
        // One NULL side against a value counts as different, also when the other side is a
        // literal: F <> 5 is true where F is NULL.
        if (N.Op == TCompareOp::Ne) return ln != rn;
        return false;
      }
      const TOperand* partial = ro.Partial ? &ro : lo.Partial ? &lo : nullptr;
      if (partial && !C.NoPartialCompare && VarIsStr(l) && VarIsStr(r) &&
          (N.Op == TCompareOp::Eq || N.Op == TCompareOp::Ne)) {
        // Name = 'Sm*' leaves the prefix Sm and compares it with the first two characters of Name:
        // Smith matches, S does not, as a shorter text cannot equal the prefix. A lone '*' leaves
        // an empty prefix and matches each non-NULL text. The comparison is byte by byte once Text
        // has settled the case, not by the collation.
        AnsiString prefix = Text(partial->Value);
        prefix.pop_back();
        AnsiString other = Text(partial == &ro ? l : r);
        bool eq = other.compare(0, prefix.size(), prefix) == 0;
        return eq == (N.Op == TCompareOp::Eq);
      }
      int c = CompareValues(l, r, C.CaseInsensitive);
      if (c == Incomparable) return N.Op == TCompareOp::Ne;
      switch (N.Op) {
      case TCompareOp::Eq: return c == 0;
      case TCompareOp::Ne: return c != 0;
      case TCompareOp::Lt: return c < 0;
      case TCompareOp::Le: return c <= 0;
      case TCompareOp::Gt: return c > 0;
      case TCompareOp::Ge: return c >= 0;
      }
      return false;
    }
  } walker{C, value, text};
  return walker.Eval(*FRoot);
}

} // namespace detail
