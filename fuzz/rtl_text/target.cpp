// Outside text through the run-time library's readers: number, date and BCD parsers, FormatFloat
// and FormatDateTime pictures (display formats come from stored descriptions), code-page
// decoding. The first byte picks the reader; the rest is the text. Only the documented
// exceptions may come out.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t pick = Data[0];
  const AnsiString text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  static TFormatSettings turkish, english;
  static bool loaded = false;
  if (!loaded) {
    GetLocaleFormatSettings(LANG_TURKISH_TR, turkish);
    GetLocaleFormatSettings(LANG_ENGLISH_US, english);
    loaded = true;
  }
  const TFormatSettings& s = (pick & 0x80) ? english : turkish;
  try {
    switch (pick % 9) {
    case 0: {
      Extended e;
      if (TryStrToFloat(text, e, s)) (void)FloatToStr(e, s);
      Int64 i;
      (void)TryStrToInt64(text, i);
      Currency c;
      (void)TryStrToCurr(text, c);
      break;
    }
    case 1: {
      TDateTime d;
      if (TryStrToDateTime(text, d, s)) (void)FormatDateTime("c", d, s);
      (void)TryStrToDate(text, d, s);
      (void)TryStrToTime(text, d, s);
      break;
    }
    case 2:
      for (double v : {0.0, -0.004, 1234567.891, -1e300, 2.5e-7}) (void)FormatFloat(text, v, s);
      (void)FormatCurr(text, Currency::FromRaw(-123456789), s);
      break;
    case 3:
      for (TDateTime d : {46372.58865, -1.25, NullDate, 3e6, double(NAN)})
        (void)FormatDateTime(text, d, s);
      break;
    case 4:
      for (UINT page : {874u, 932u, 949u, 950u, 1250u, 1254u, 1258u, CP_UTF8}) {
        WideString w = StringToWide(text, page);
        (void)WideToString(w, page);
      }
      break;
    case 5: (void)BcdToStr(StrToBcd(text)); break;
    case 6: {
      Variant v(text);
      for (TVarType t : {varInteger, varDouble, varCurrency, varDate, varBoolean, varInt64}) try {
          (void)VarAsType(v, t);
        } catch (const EVariantError&) {
          // a text that is no such value: the documented failure
        }
      break;
    }
    case 7: (void)WindowsPictureToFormat(text); break;
    default: (void)StringReplace(text, "a", "bb", {rfReplaceAll, rfIgnoreCase}); break;
    }
  } catch (const EConvertError&) {
    // malformed text: the documented failure of these readers
  } catch (const EVariantError&) {
    // malformed BCD text
  }
  return 0;
}
