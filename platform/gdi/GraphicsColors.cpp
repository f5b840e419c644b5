// Colour identifiers of stored descriptions and the "TColor" type information.

#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Written with the first name of a value; clLtGray and clDkGray are read as aliases only.
const TIdentMapEntry ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
};
// Derived from the array, so a new table entry reaches both lookup directions without another
// edit.
constexpr int ColorNameCount = int(sizeof ColorNames / sizeof ColorNames[0]);
} // namespace

// False means the value has no name in the table.
bool ColorToIdent(Integer Color, AnsiString& Ident) {
  return IntToIdent(Color, Ident, ColorNames, ColorNameCount);
}

bool IdentToColor(const AnsiString& Ident, Integer& Color) {
  return IdentToInt(Ident, Color, ColorNames, ColorNameCount);
}

// A colour without a name becomes "$" and eight hex digits, the form StringToColor reads back
// through its numeric branch: 0x00123456 gives "$00123456".
AnsiString ColorToString(TColor Color) {
  AnsiString s;
  if (ColorToIdent(Color, s)) return s;
  return "$" + IntToHex(Color, 8);
}

// Names are tried first, on the trimmed text; anything else goes to StrToInt exactly as passed,
// and there is no default colour for text that is neither.
TColor StringToColor(const AnsiString& S) {
  Integer c = 0;
  if (IdentToColor(Trim(S), c)) return c;
  return StrToInt(S);
}

// The same static object is returned by each call, so its address can serve as the key of the
// registration below. As an example of the wide range, "$FF00000F" is 4278190095, above INT32_MAX
// but within UINT32_MAX, and wraps to the Integer -16777201.
const TTypeInfo* ColorTypeInfo() {
  // A colour is 32 bits: "$FF00000F" (a system colour written in hexadecimal) is accepted and
  // stored as the Integer it wraps to.
  static const TTypeInfo Info = detail::MakeIntegerTypeInfo("TColor", INT32_MIN, UINT32_MAX);
  // The comma expression turns the registration into the initializer of a static, so it runs once,
  // on the first call; until then this function has tied no colour names to the type.
  static const bool Registered = (RegisterIntegerConsts(&Info, &IdentToColor, &ColorToIdent), true);
  (void)Registered;
  // Points to static storage; callers must not free it.
  return &Info;
}
