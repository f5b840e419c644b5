/*
 * Widens the text digit by digit until it parses back to Value; NaN, which equals nothing, ends
 * with the 17-digit text.
 */
#include "app/core/FloatText.h"

#include "platform/rtl/SysUtils.h"

AnsiString GeneralFloatText(double Value) {
  AnsiString text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = FloatToStrF(Value, ffGeneral, digits, 0);
    double back = 0;
    if (TryStrToFloat(text, back) && back == Value) break;
  }
  return text;
}
