// Cursor identifiers of stored descriptions and the "TCursor" type information.

#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Written with the first name of a value; crSize is read as an alias of crSizeAll.
const TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},
    {crArrow, "crArrow"},
    {crCross, "crCross"},
    {crIBeam, "crIBeam"},
    {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},
    {crNo, "crNo"},
    {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},
    {crSize, "crSize"},
};
constexpr int CursorNameCount = int(sizeof CursorNames / sizeof CursorNames[0]);
} // namespace

// Both lookups use the one table CursorNames, so a name written by this function can be read back
// by IdentToCursor.
bool CursorToIdent(Integer Cursor, AnsiString& Ident) {
  return IntToIdent(Cursor, Ident, CursorNames, CursorNameCount);
}

bool IdentToCursor(const AnsiString& Ident, Integer& Cursor) {
  return IdentToInt(Ident, Cursor, CursorNames, CursorNameCount);
}

// A value without a name is written as its decimal number, which StringToCursor accepts again
// through StrToInt.
AnsiString CursorToString(TCursor Cursor) {
  AnsiString s;
  if (CursorToIdent(Cursor, s)) return s;
  return IntToStr(Integer(Cursor));
}

TCursor StringToCursor(const AnsiString& S) {
  Integer c = 0;
  // A name is looked up first, with surrounding blanks removed; text that is no name must be a
  // number.
  if (!IdentToCursor(Trim(S), c)) c = StrToInt(S);
  // Checked before the cast to TCursor, so a number such as 40000 raises an error and is not cut
  // to another cursor. The limits match those in CursorTypeInfo.
  if (c < -32768 || c > 32767) throw EConvertError("'" + S + "' is not a valid cursor");
  return TCursor(c);
}

PTypeInfo CursorTypeInfo() {
  static const TTypeInfo Info = detail::MakeIntegerTypeInfo("TCursor", -32768, 32767);
  // A function-local static is initialised once, so the two converters are registered on the first
  // call and not again. Info is static as well, which keeps the registered address valid.
  static const bool Registered =
      (RegisterIntegerConsts(&Info, &IdentToCursor, &CursorToIdent), true);
  (void)Registered;
  return &Info;
}
