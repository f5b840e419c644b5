#pragma once
// Dataset filter expressions, parsed once and evaluated per record.
//
// Grammar (keywords in any letter case):
//   expr     := term { OR term }
//   term     := factor { AND factor }
//   factor   := NOT factor | '(' expr ')' | operand [ test ]
//   test     := ('=' | '<>' | '<' | '<=' | '>' | '>=') operand
//             | [NOT] LIKE operand | [NOT] BETWEEN operand AND operand
//             | [NOT] IN '(' operand { ',' operand } ')' | IS [NOT] NULL
//   operand  := field name (an identifier, or any text in [brackets]) | 'text' ('' is a quote)
//             | number | NULL | TRUE | FALSE
// Numbers take '.' or the locale's decimal separator (as the filter texts made from values
// write them) when a digit follows it: "IN (2,4)" reads 2,4 as one number where the separator
// is ','; list items are written with a blank after the comma.
// A lone operand is true when its value is a true Boolean; a lone text that does not read as
// one ('True', 'False') is refused when parsing.
//
// Comparisons: = NULL and <> NULL test for NULL (as IS NULL and IS NOT NULL); other comparisons
// with a NULL side are false, and so are those of values that do not compare (a record's text
// that is no number, against a number), except <>, which is true. A text literal compared with a
// number, date or Boolean field is read as that kind (dates and numbers through the locale's
// formats). Texts compare with the locale's collation, ignoring case under CaseInsensitive; a text
// literal ending in '*' compared with '=' matches the texts that begin with the rest unless
// NoPartialCompare. LIKE takes '%' (and '*') for any run of characters and '_' (and '?') for one.

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/db/DB.h"

namespace detail {

struct TFilterNode;

class TFilterExpr {
public:
  // Parses Text against DataSet's fields; EDatabaseError for a syntax error or an unknown field.
  TFilterExpr(const AnsiString& Text, const TDataSet* DataSet);
  ~TFilterExpr();
  // Whether the record passes; Value answers a field's value in that record.
  template <class F> bool Matches(F&& Value, bool CaseInsensitive, bool NoPartialCompare) const {
    using TFn = std::remove_reference_t<F>;
    TContext c{[](const void* P, const TField* Fd) { return (*static_cast<const TFn*>(P))(Fd); },
               &Value, CaseInsensitive, NoPartialCompare};
    return Evaluate(c);
  }

private:
  struct TContext {
    Variant (*Get)(const void* Fn, const TField* Field);
    const void* Fn;
    bool CaseInsensitive, NoPartialCompare;
  };
  bool Evaluate(const TContext& C) const;
  std::unique_ptr<TFilterNode> FRoot;
};

} // namespace detail
