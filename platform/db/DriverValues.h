#pragma once
// Values as the database cursors hand them over (UTF-8 texts, dates in parts) made into what
// the datasets hold, and back; shared by the ODBC cursor and the native SQLite one so that both
// store the same values the same way.

#include <string>
#include <string_view>

#include "platform/db/DB.h"

namespace detail {

class TRowStore;

// Drivers speak UTF-8; the datasets hold Windows-1254.
std::string ToDriver(const AnsiString& S);
AnsiString FromDriver(std::string_view S);

// A text read from a database, stored by the column's type: exact decimals parsed digit by
// digit, wide texts from UTF-8, blobs as bytes, other texts converted from UTF-8 to
// Windows-1254 (ASCII goes as it is). The text is taken by its length: NUL bytes stay.
void PutDriverText(TRowStore& S, int Row, int Col, TFieldType Type, const char* P, size_t N);

// The date-time of a database's parts (fraction in nanoseconds); false for parts outside the
// calendar (a driver's overflowed year, a 30 February), which the cursors read as NULL.
bool TryDateTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second,
                   unsigned long Fraction, bool TimeOnly, TDateTime& Out);

// A text value written to a database must not hold a NUL byte: SQLite's driver stores it whole
// and reads it back cut at the NUL, so the row shown would differ from the row stored. Raises
// EDatabaseError naming What (the field or parameter) for such a value; other values, and any
// value of a binary column (Type ftBlob, ftBytes, ftVarBytes, ftGraphic), pass.
void CheckStorableText(const Variant& V, TFieldType Type, const AnsiString& What,
                       TComponent* Component);

} // namespace detail
