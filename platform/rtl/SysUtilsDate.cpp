// Dates and times: encoding and decoding, FormatDateTime, the date/time parsers and the Windows
// date and time pictures.

#include <cctype>
#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

// Converts between day-count values, calendar fields and text. Decoding and formatting run every
// value through SplitDateTime, which rounds it once to a whole millisecond, so date, time and day
// name agree; encoding goes back through DaysFromCivil. Text is read by a TScanner that the Scan*
// functions move forward and set back when a guess fails, and the Parse* functions then insist
// that nothing is left over. Output is written by FormatInto, which calls itself for tokens that
// stand for a whole locale picture. The Windows picture functions edit their picture first and
// then use the same formatter. Only the clock and the global FormatSettings are shared state.
const Word MonthDays[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {

// Open range: 0001-01-01 is day -693593, whose times lie down to -693593.999...
constexpr long double MinDateTimeExcl = -693594.0L;
constexpr long double MaxDateTimeExcl = 2958466.0L; // 10000-01-01

// Day count from 1899-12-30 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t Y, int64_t M, int64_t D) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day is the last day of its year. No later step then needs a leap-year test.
  Y -= M <= 2;
  const int64_t era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t yoe = Y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31
  // for April, 61 for May.
  const int64_t doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Each block of 400 years has 146097 days; 719468 moves the origin from 0000-03-01 to
  // 1970-01-01. Worked through for 1899-12-30: era 4, yoe 299, doy 304, doe 109511, and 584388 +
  // 109511 - 719468 + 25569 = 0.
  return era * 146097 + doe - 719468 + 25569; // 25569: 1970-01-01 in TDateTime days
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year blocks. Change the
// constants of one only together with the other, or a decoded date no longer encodes back to the
// same day.
void CivilFromDays(int64_t Days, int& Y, int& M, int& D) {
  int64_t z = Days - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The three corrections take out the leap days passed so far before dividing by 365; without
  // them the last days of a year late in the block would already count as the next year. Day 0
  // gives doe 109511, so (109511 - 75 + 2 - 0) / 365 = 299.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  D = int(doy - (153 * mp + 2) / 5 + 1);
  // Turns the March-based month 0..11 back into 3..12, 1, 2; the next line returns the year that
  // January and February borrowed.
  M = int(mp < 10 ? mp + 3 : mp - 9);
  Y = int(yoe + era * 400 + (M <= 2));
}

// Splits a TDateTime into a signed day and the milliseconds of the day, rounding the whole value
// to the millisecond first so that a time of 23:59:59.9996 carries into the next day.
bool SplitDateTime(TDateTime V, int64_t& Day, int64_t& MSec) {
  // Written as a negated range test so that NaN, for which both comparisons are false, is rejected
  // too. It also keeps the product below well within 64 bits.
  if (!(V > MinDateTimeExcl && V < MaxDateTimeExcl)) return false;
  // The magnitude is split, because the fraction of a negative value still counts forward from
  // midnight. For -1.25 the total is 108000000 ms, giving day 1 and 21600000 ms; the sign then
  // goes back on the day alone: day -1, 06:00.
  const long double a = std::fabs((long double)V);
  const int64_t total = int64_t(std::llroundl(a * MSecsPerDay));
  Day = total / MSecsPerDay;
  MSec = total % MSecsPerDay;
  if (V < 0) Day = -Day;
  return true;
}

// Being noreturn, it lets the StrTo* functions return their local variable after the check: that
// line is reached only when the parser has set it.
[[noreturn]] void ConvertError(const AnsiString& Text, const char* What) {
  throw EConvertError("'" + Text + "' is not a valid " + What);
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, DayOfWeek = 1;
};

// Takes the value apart once for a whole formatting run, nested pictures included. Outside the
// calendar the fields are all 0, and FormatInto has to test Month and DayOfWeek before using them
// as an index.
TDateParts PartsOf(TDateTime V) {
  TDateParts p;
  Word y, m, d, h, n, s, z;
  DecodeDate(V, y, m, d);
  DecodeTime(V, h, n, s, z);
  p.Year = y;
  p.Month = m;
  p.Day = d;
  p.Hour = h;
  p.Min = n;
  p.Sec = s;
  p.MSec = z;
  p.DayOfWeek = DayOfWeek(V); // 0 outside the calendar: no day name
  return p;
}

// Pads with zeros on the left but never cuts: 7 with two digits is "07", 123 with two digits stays
// "123".
void AppendNumber(AnsiString& Out, int V, int MinDigits) {
  AnsiString s = std::to_string(V);
  if (int(s.size()) < MinDigits) Out.append(size_t(MinDigits) - s.size(), '0');
  Out += s;
}

// Setting bit 0x20 folds ASCII case, which is enough for the fixed tokens compared here. P is
// bounded by End, while Word has to end in a NUL.
bool StartsWithNoCase(const char* P, const char* End, const char* Word) {
  for (; *Word; ++Word, ++P)
    if (P >= End || (*P | 0x20) != (*Word | 0x20)) return false;
  return true;
}

// True when the picture holds an am/pm token outside quotes: hours are then 12-hour.
bool HasDesignator(const AnsiString& F) {
  const char* p = F.data();
  const char* end = p + F.size();
  while (p < end) {
    if (*p == '"' || *p == '\'') {
      // Quoted text is skipped to its matching quote, so an "am/pm" inside a literal does not
      // switch the hours. An unclosed quote runs to the end of the picture, as it does in
      // FormatInto.
      const char q = *p++;
      while (p < end && *p != q) ++p;
      if (p < end) ++p;
      continue;
    }
    if (StartsWithNoCase(p, end, "am/pm") || StartsWithNoCase(p, end, "a/p") ||
        StartsWithNoCase(p, end, "ampm"))
      return true;
    ++p;
  }
  return false;
}

void FormatInto(AnsiString& Out, const AnsiString& F, const TDateParts& P, TDateTime V,
                const TFormatSettings& S, int Depth) {
  if (Depth > 2) return; // the locale formats may refer to each other once; no deeper
  // Decided for this picture alone: a nested time picture is examined by its own call, so a marker
  // in the outer picture does not make the hours of a "t" or "tt" 12-hour.
  const bool twelve = HasDesignator(F);
  const char* p = F.data();
  const char* end = p + F.size();
  // Tells whether an "m" means minutes or month. The branches that end in continue skip the update
  // at the bottom of the loop, so quoted text and am/pm markers leave the state as it was.
  bool lastWasHour = false;
  auto run = [&](char c) {
    int n = 0;
    while (p + n < end && (p[n] | 0x20) == c) ++n;
    return n;
  };
  while (p < end) {
    const char c = *p;
    const char lc = char(c | 0x20);
    if (c == '"' || c == '\'') {
      ++p;
      while (p < end && *p != c) Out += *p++;
      if (p < end) ++p;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(p, end, "am/pm")) {
      // The case of the token's first letter sets the case of the output: "AM/PM" writes "PM",
      // "am/pm" writes "pm". Only "ampm" takes the strings of the settings.
      const bool upper = p[0] == 'A';
      Out += P.Hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      p += 5;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(p, end, "a/p")) {
      const bool upper = p[0] == 'A';
      Out += P.Hour < 12 ? (upper ? 'A' : 'a') : (upper ? 'P' : 'p');
      p += 3;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(p, end, "ampm")) {
      Out += P.Hour < 12 ? S.TimeAMString : S.TimePMString;
      p += 4;
      continue;
    }
    bool isHour = false;
    switch (lc) {
    case 'c': {
      FormatInto(Out, S.ShortDateFormat, P, V, S, Depth + 1);
      // The time is left out when every rounded field is 0, so midnight shows as a bare date. A
      // fraction of less than half a millisecond counts as midnight too.
      if (P.Hour || P.Min || P.Sec || P.MSec) {
        Out += ' ';
        FormatInto(Out, S.LongTimeFormat, P, V, S, Depth + 1);
      }
      ++p;
      break;
    }
    case 'd': {
      int n = run('d');
      if (n == 1 || n == 2) AppendNumber(Out, P.Day, n);
      else if (n == 3 || n == 4) {
        // Names are stored from Sunday at index 0, while DayOfWeek runs from 1 to 7. The test
        // keeps the 0 of an undecodable value from indexing before the array; nothing is written
        // then.
        if (P.DayOfWeek >= 1) Out += (n == 3 ? S.ShortDayNames : S.LongDayNames)[P.DayOfWeek - 1];
      } else if (n == 5) FormatInto(Out, S.ShortDateFormat, P, V, S, Depth + 1);
      else {
        FormatInto(Out, S.LongDateFormat, P, V, S, Depth + 1);
        // At most six letters are consumed, so a longer run starts a new token with what is left.
        n = 6;
      }
      p += n;
      break;
    }
    case 'm': {
      int n = run('m');
      // After an hour at most two letters are taken as minutes; "hh:mm" is a time, whereas the
      // "mm" of "dd/mm" is a month. "n" is minutes wherever it stands.
      if (lastWasHour) { // minutes after an hour
        n = std::min(n, 2);
        AppendNumber(Out, P.Min, n);
      } else if (n <= 2) {
        // One or two letters write the number, three the short name and four the long one. A month
        // of 0 has no name and writes nothing from three letters on.
        AppendNumber(Out, P.Month, n);
      } else if (P.Month >= 1) {
        n = std::min(n, 4);
        Out += n == 3 ? S.ShortMonthNames[P.Month - 1] : S.LongMonthNames[P.Month - 1];
      }
      p += n;
      break;
    }
    case 'y': {
      int n = run('y');
      // A single "y" also gives two digits: 2005 is "05" for "y" and "yy", and "2005" from three
      // letters on.
      if (n <= 2) AppendNumber(Out, P.Year % 100, 2);
      else AppendNumber(Out, P.Year, 4);
      p += n;
      break;
    }
    case 'g': p += run('g'); break; // era name: none for the Gregorian calendar
    case 'e': {                     // year of the era: the Gregorian year, "ee" at least two digits
      int n = run('e');
      AppendNumber(Out, P.Year, n >= 2 ? 2 : 1);
      p += n;
      break;
    }
    case 'h': {
      int n = std::min(run('h'), 2);
      int h = P.Hour;
      if (twelve) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1; the marker alone tells midnight from
        // noon.
        h %= 12;
        if (h == 0) h = 12;
      }
      AppendNumber(Out, h, n);
      p += n;
      isHour = true;
      break;
    }
    case 'n': {
      int n = std::min(run('n'), 2);
      AppendNumber(Out, P.Min, n);
      p += n;
      break;
    }
    case 's': {
      int n = std::min(run('s'), 2);
      AppendNumber(Out, P.Sec, n);
      p += n;
      break;
    }
    case 'z': {
      int n = run('z');
      n = n >= 3 ? 3 : 1;
      AppendNumber(Out, P.MSec, n);
      p += n;
      break;
    }
    case 't': {
      int n = std::min(run('t'), 2);
      FormatInto(Out, n == 1 ? S.ShortTimeFormat : S.LongTimeFormat, P, V, S, Depth + 1);
      p += n;
      break;
    }
    case '/':
      // A NUL separator means that the settings have none, and the "/" then leaves no trace in the
      // output.
      if (S.DateSeparator) Out += S.DateSeparator;
      ++p;
      break;
    case ':':
      if (S.TimeSeparator) Out += S.TimeSeparator;
      ++p;
      isHour = lastWasHour; // "hh:mm": the minutes still follow the hour
      break;
    default:
      Out += c;
      ++p;
      // a literal between hour and minutes keeps the hour context ("hh:mm", "hh' h 'mm")
      if (lastWasHour) isHour = true;
      break;
    }
    // Every token handled by the switch ends up here, so a token such as seconds or a day closes
    // the hour context and a following "m" is a month again.
    lastWasHour = isHour;
  }
}

// ---------------------------------------------------------------------------------------------
// Parsing

struct TScanner {
  // Held by reference, so the text must outlive the scanner. Callers try a reading by saving Pos
  // and putting it back on failure; Number, Char and Word leave Pos alone when they return false.
  const AnsiString& Text;
  size_t Pos = 0;
  size_t End;

  explicit TScanner(const AnsiString& T) : Text(T), End(T.size()) {}
  bool AtEnd() const { return Pos >= End; }
  char Peek() const { return Pos < End ? Text[Pos] : '\0'; }
  bool SkipBlanks() {
    size_t p = Pos;
    while (Pos < End && static_cast<unsigned char>(Text[Pos]) <= 0x20) ++Pos;
    return Pos != p;
  }
  // Digits; false when none. Digits: the count read.
  bool Number(int& V, int& Digits) {
    V = 0;
    Digits = 0;
    while (Pos < End && Text[Pos] >= '0' && Text[Pos] <= '9') {
      // Nine digits fit an int; from the tenth on the value sticks at 1000000000, so a long run of
      // digits cannot overflow. Callers limit the digit count as well.
      if (Digits < 9) V = V * 10 + (Text[Pos] - '0');
      else V = 1000000000; // far out of any field's range
      ++Digits;
      ++Pos;
    }
    return Digits > 0;
  }
  bool Char(char C) {
    // A NUL argument stands for a separator that is not set and matches nothing, not even a NUL
    // byte in the text.
    if (C && Pos < End && Text[Pos] == C) {
      ++Pos;
      return true;
    }
    return false;
  }
  // A case-insensitive (Windows-1254) word at the current position.
  bool Word(const AnsiString& W) {
    // An empty locale string would match anywhere, so it is refused. The length test also
    // guarantees that Text[Pos] exists for the quick check below.
    if (W.empty() || End - Pos < W.size()) return false;
    // Most candidates (names and designators against digits) differ at once: no copy for
    // those, and no case folding for a digit.
    const char c = Text[Pos];
    if (c != W[0] && ((c >= '0' && c <= '9') || AnsiUpperChar(c) != AnsiUpperChar(W[0])))
      return false;
    if (!AnsiSameText(Text.substr(Pos, W.size()), W)) return false;
    Pos += W.size();
    return true;
  }
};

enum class TOrder { DMY, MDY, YMD };

// Compares the first positions of the three letters. A missing letter keeps npos, the largest
// value, and so sorts last: "dd.MM.yyyy" gives d 0, m 3, y 6 and hence DMY, as does a format with
// none of them.
TOrder DateOrder(const AnsiString& ShortDateFormat) {
  size_t d = AnsiString::npos, m = AnsiString::npos, y = AnsiString::npos;
  for (size_t i = 0; i < ShortDateFormat.size(); ++i) {
    char c = char(ShortDateFormat[i] | 0x20);
    if (c == 'd' && d == AnsiString::npos) d = i;
    if (c == 'm' && m == AnsiString::npos) m = i;
    if (c == 'y' && y == AnsiString::npos) y = i;
  }
  if (y < m && y < d) return TOrder::YMD;
  if (m < d) return TOrder::MDY;
  return TOrder::DMY;
}

int CurrentYear() {
  Word y, m, d;
  DecodeDate(ClockNow(), y, m, d);
  return y;
}

int ExpandYear(int Year, int Digits, const TFormatSettings& S) {
  // Goes by the digits typed, not by the value: "05" is expanded, while "005" stays year 5.
  if (Digits > 2) return Year;
  if (S.TwoDigitYearCenturyWindow == 0) return Year < 30 ? 2000 + Year : 1900 + Year;
  // The result lies in the hundred years that begin at the pivot. With a pivot of 1974, 80 becomes
  // 1980, while 30 first gives 1930, which is below the pivot, and becomes 2030.
  const int pivot = CurrentYear() - S.TwoDigitYearCenturyWindow;
  int y = Year + (pivot / 100) * 100;
  if (y < pivot) y += 100;
  return y;
}

// A month name (long first, so that "Mart" is not read as "Mar" + "t").
bool MonthName(TScanner& Sc, const TFormatSettings& S, int& Month) {
  // A digit has no case: only a name beginning with that very digit can match there.
  const char first = Sc.Peek();
  const bool digit = first >= '0' && first <= '9';
  if (digit) {
    // The usual field, a number: one quick look at the names' first letters settles it.
    bool candidate = false;
    for (const AnsiString& name : S.LongMonthNames) candidate |= !name.empty() && name[0] == first;
    for (const AnsiString& name : S.ShortMonthNames) candidate |= !name.empty() && name[0] == first;
    if (!candidate) return false;
  }
  // All the long names are tried before any short one. The position is left unchanged when no name
  // fits, so ScanDate can go on to read a number there.
  for (int pass = 0; pass < 2; ++pass)
    for (int m = 0; m < 12; ++m) {
      const AnsiString& name = pass == 0 ? S.LongMonthNames[m] : S.ShortMonthNames[m];
      if (digit && (name.empty() || name[0] != first)) continue;
      size_t save = Sc.Pos;
      if (Sc.Word(name)) {
        // the name must end here: not followed by another letter
        char next = Sc.Peek();
        // A character whose upper and lower forms differ is a letter. At the end of the text Peek
        // gives NUL, which has no case, so a name may also end the text.
        if (!(AnsiUpperChar(next) != AnsiLowerChar(next))) {
          Month = m + 1;
          return true;
        }
        Sc.Pos = save;
      }
    }
  return false;
}

// Reads two or three fields and leaves the scanner right behind the last one, before any blanks;
// ParseDateTime relies on finding those blanks. Text that follows is not an error here but is
// judged by the caller.
bool ScanDate(TScanner& Sc, const TFormatSettings& S, TDateTime& Out) {
  const TOrder order = DateOrder(S.ShortDateFormat);
  const int monthIndex = order == TOrder::MDY ? 0 : 1;
  const int yearIndex = order == TOrder::YMD ? 0 : 2;
  int values[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const size_t save = Sc.Pos;
    bool sep = false;
    if (count > 0) {
      const bool blanks = Sc.SkipBlanks();
      sep = Sc.Char(S.DateSeparator);
      if (sep) Sc.SkipBlanks();
      // With neither blanks nor a separator the date simply ends here and nothing has been
      // consumed.
      if (!blanks && !sep) break;
    }
    int v, n;
    if (count == monthIndex && MonthName(Sc, S, v)) {
      values[count] = v;
      digits[count++] = 2;
      continue;
    }
    const bool number = Sc.Number(v, n);
    // A number followed by the time separator is the hour of a time, not a date field.
    const bool hour = number && Sc.Peek() == S.TimeSeparator && S.TimeSeparator != S.DateSeparator;
    if (!number || hour) {
      // With no field yet this is no date, and ParseDateTime can still try the text as a time.
      // After a separator a field is owed, so the date is broken; after mere blanks it may have
      // ended: in "5.6 10:30" the 10 is given back to the time.
      if (count == 0 || sep) return false;
      Sc.Pos = save; // blanks, then something else: the date ended before them
      break;
    }
    // A field with too many digits fails the whole date instead of ending it. Only the year may
    // have more than two.
    if (n > (count == yearIndex ? 4 : 2)) return false;
    values[count] = v;
    digits[count++] = n;
  }
  if (count < 2) return false;
  int y, m, d;
  if (count == 2) {
    // day and month (or month and day) of the current year
    y = CurrentYear();
    if (order == TOrder::MDY) {
      m = values[0];
      d = values[1];
    } else if (order == TOrder::DMY) {
      d = values[0];
      m = values[1];
    } else {
      m = values[0];
      d = values[1];
    }
  } else {
    switch (order) {
    case TOrder::DMY: d = values[0], m = values[1]; break;
    case TOrder::MDY: m = values[0], d = values[1]; break;
    default: m = values[1], d = values[2]; break;
    }
    y = ExpandYear(values[yearIndex], digits[yearIndex], S);
  }
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  // Month lengths and 29 February are checked there, so 31 April passes the rough test above and
  // still fails.
  return TryEncodeDate(Word(y), Word(m), Word(d), Out);
}

// The designator at the scanner: 0 none, 1 AM, 2 PM.
int ScanDesignator(TScanner& Sc, const TFormatSettings& S) {
  if (Sc.AtEnd()) return 0; // no word fits
  static const AnsiString am = "AM", pm = "PM";
  // Kept in AM, PM pairs: an even index means AM. The locale's own strings come first, and the
  // English ones work under every locale.
  const AnsiString* const words[4] = {&S.TimeAMString, &S.TimePMString, &am, &pm};
  for (int i = 0; i < 4; ++i) {
    const size_t save = Sc.Pos;
    if (!Sc.Word(*words[i])) continue;
    const char next = Sc.Peek();
    // Without this test a word that merely begins with a designator would be taken for one.
    if (AnsiUpperChar(next) != AnsiLowerChar(next)) { // part of a longer word
      Sc.Pos = save;
      continue;
    }
    return i % 2 == 0 ? 1 : 2;
  }
  return 0;
}

bool ScanTime(TScanner& Sc, const TFormatSettings& S, TDateTime& Out) {
  int designator = ScanDesignator(Sc, S);
  if (designator) Sc.SkipBlanks();
  int h, m = 0, s = 0, ms = 0, n;
  if (!Sc.Number(h, n) || n > 2) return false;
  bool minutes = false;
  if (Sc.Char(S.TimeSeparator)) {
    if (!Sc.Number(m, n) || n > 2) return false;
    minutes = true;
    if (Sc.Char(S.TimeSeparator)) {
      if (!Sc.Number(s, n) || n > 2) return false;
      if (Sc.Char('.') || Sc.Char(S.DecimalSeparator)) {
        if (!Sc.Number(ms, n) || n > 3) return false;
        for (; n < 3; ++n) ms *= 10; // ".5" is 500 ms
      }
    }
  }
  if (!designator) {
    size_t save = Sc.Pos;
    Sc.SkipBlanks();
    designator = ScanDesignator(Sc, S);
    // Gives the blanks back when no designator follows them, so a failed look ahead consumes
    // nothing.
    if (!designator) Sc.Pos = save;
  }
  // A bare number is too ambiguous to be a time: "10" is refused, "10 PM" and "10:00" are
  // accepted.
  if (!minutes && !designator) return false;
  if (designator) {
    if (h > 12) return false;
    // 12 AM becomes 0 and 12 PM stays 12; other PM hours move up, so 1 PM is 13. Without a
    // designator the upper limit of 23 is left to TryEncodeTime.
    if (designator == 1 && h == 12) h = 0;
    if (designator == 2 && h < 12) h += 12;
  }
  return TryEncodeTime(Word(h), Word(m), Word(s), Word(ms), Out);
}

// V is written only after the whole text has been accepted, so the caller's variable keeps its
// value on failure. ParseTime and ParseDateTime keep the same rule.
bool ParseDate(const AnsiString& Text, const TFormatSettings& S, TDateTime& V) {
  TScanner sc(Text);
  sc.SkipBlanks();
  TDateTime d;
  if (!ScanDate(sc, S, d)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  V = d;
  return true;
}

bool ParseTime(const AnsiString& Text, const TFormatSettings& S, TDateTime& V) {
  TScanner sc(Text);
  sc.SkipBlanks();
  TDateTime t;
  if (!ScanTime(sc, S, t)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  V = t;
  return true;
}

bool ParseDateTime(const AnsiString& Text, const TFormatSettings& S, TDateTime& V) {
  TScanner sc(Text);
  sc.SkipBlanks();
  TDateTime d = 0, t = 0;
  if (ScanDate(sc, S, d)) {
    bool blanks = sc.SkipBlanks();
    if (!sc.AtEnd()) {
      // Once a date has been read, a bad remainder fails the text; the fallback to a time alone is
      // only for text that does not begin with a date.
      if (!blanks || !ScanTime(sc, S, t)) return false;
      sc.SkipBlanks();
      if (!sc.AtEnd()) return false;
    }
    // Before day 0 the time is subtracted so that it remains a positive fraction: day -1 at 06:00
    // is -1 - 0.25 = -1.25.
    V = d < 0 ? d - t : d + t;
    return true;
  }
  return ParseTime(Text, S, V);
}

// Windows picture helpers for the TIME_* flags: removes the runs of Token with the separator
// characters before them (or after them, for a run at the start).
AnsiString RemoveToken(const AnsiString& Picture, char Token) {
  AnsiString r = Picture;
  size_t i;
  while ((i = r.find(Token)) != AnsiString::npos) {
    size_t e = i;
    while (e < r.size() && r[e] == Token) ++e;
    // Takes the separators before the run along: "h:mm:ss tt" without "s" is "h:mm tt", and
    // without "m" as well "h tt". A letter or a quote stops the walk, so neighbouring tokens and
    // literals remain.
    size_t b = i;
    while (b > 0 && !std::isalpha(static_cast<unsigned char>(r[b - 1])) && r[b - 1] != '\'') --b;
    // A run at the start has nothing before it, so the separators behind it go instead: "tt h:mm"
    // becomes "h:mm".
    if (b == 0)
      while (e < r.size() && !std::isalpha(static_cast<unsigned char>(r[e])) && r[e] != '\'') ++e;
    r.erase(b, e - b);
  }
  return r;
}

int CopyOut(const AnsiString& Text, char* Buf, int Size) {
  const int need = int(Text.size()) + 1;
  // The size query comes before the buffer test, so it works with a null buffer. A buffer that is
  // too small is not written to at all.
  if (Size == 0) return need;
  if (!Buf || Size < need) return 0;
  std::memcpy(Buf, Text.c_str(), size_t(need));
  return need;
}

TDateTime SystemTimeOrNow(const SYSTEMTIME* T, bool& Ok) {
  Ok = true;
  if (!T) return ClockNow();
  TDateTime d, t;
  // The wDayOfWeek field is not read; a day name in the output comes from the encoded date.
  if (!TryEncodeDate(T->wYear, T->wMonth, T->wDay, d) ||
      !TryEncodeTime(T->wHour, T->wMinute, T->wSecond, T->wMilliseconds, t)) {
    Ok = false;
    return 0;
  }
  return d + t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Encoding and decoding

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Result) {
  // The order matters: the month must be known to be 1..12 before it indexes MonthDays. Result is
  // left untouched on failure.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > MonthDays[IsLeapYear(Year)][Month])
    return false;
  Result = TDateTime(DaysFromCivil(Year, Month, Day));
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime r;
  if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Result) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  // The largest sum, 86399999, fits an int. The conversion comes before the division, which would
  // otherwise be an integer one and give 0; 06:00 is 21600000 / 86400000 = 0.25.
  Result = TDateTime((Hour * 3600000 + Min * 60000 + Sec * 1000 + MSec)) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime r;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, r))
    throw EConvertError("Invalid argument to time encode");
  return r;
}

void DecodeDate(TDateTime Value, Word& Year, Word& Month, Word& Day) {
  int64_t day, ms;
  if (!SplitDateTime(Value, day, ms)) {
    Year = Month = Day = 0;
    return;
  }
  int y, m, d;
  CivilFromDays(day, y, m, d);
  if (y < 1 || y > 9999) { // a carry past 9999-12-31 23:59:59.999
    Year = Month = Day = 0;
    return;
  }
  Year = Word(y);
  Month = Word(m);
  Day = Word(d);
}

void DecodeTime(TDateTime Value, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  int64_t day, ms;
  if (!SplitDateTime(Value, day, ms)) {
    Hour = Min = Sec = MSec = 0;
    return;
  }
  // For 45296789 ms these give 12, 754 % 60 = 34, 45296 % 60 = 56 and 789, that is 12:34:56.789.
  Hour = Word(ms / 3600000);
  Min = Word(ms / 60000 % 60);
  Sec = Word(ms / 1000 % 60);
  MSec = Word(ms % 1000);
}

int DayOfWeek(TDateTime Value) {
  int64_t day, ms;
  if (!SplitDateTime(Value, day, ms)) return 0;
  // 1899-12-30 (day 0) was a Saturday.
  return int(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime Value, int NumberOfMonths) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  // Year 0 is DecodeDate's sign for a value outside the calendar, since a real year starts at 1.
  if (y == 0) throw EConvertError("Invalid argument to date encode");
  // Counts months from year 0 in 64 bits, so no NumberOfMonths can overflow. 31 January 2023 plus
  // 1 is 24277, which gives year 2023 and month 2; the day is then clipped to 28.
  int64_t months = int64_t(y) * 12 + (m - 1) + NumberOfMonths;
  int64_t ny = months / 12;
  int nm = int(months % 12) + 1;
  // Must come before the table lookup: a negative month total makes nm zero or less, and such
  // totals always have a year below 1.
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  Word nd = std::min<Word>(d, MonthDays[IsLeapYear(Word(ny))][nm]);
  const TDateTime date = EncodeDate(Word(ny), Word(nm), nd);
  const TDateTime time = std::fabs(Value - std::trunc(Value));
  return date < 0 ? date - time : date + time;
}

// Truncation goes toward zero, which suits negative values: -1.25 belongs to day -1, whereas
// rounding down would give -2, the day before.
TDateTime DateOf(TDateTime Value) { return std::trunc(Value); }
TDateTime TimeOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

TDateTime Now() { return ClockNow(); }
// Each call reads the clock anew, so Date() and Time() taken around midnight may belong to
// different days. Code that needs both should split one Now().
TDateTime Date() { return std::trunc(ClockNow()); }
TDateTime Time() {
  // Whole milliseconds, as the system clock gives them: the fraction of a large day number is
  // not exact.
  int64_t day, ms;
  if (!SplitDateTime(ClockNow(), day, ms)) return 0;
  return TDateTime(ms) / MSecsPerDay;
}

void DateTimeToSystemTime(TDateTime V, SYSTEMTIME& T) {
  DecodeDate(V, T.wYear, T.wMonth, T.wDay);
  DecodeTime(V, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
  // SYSTEMTIME counts the days of the week from Sunday as 0, DayOfWeek from Sunday as 1.
  T.wDayOfWeek = Word(DayOfWeek(V) - 1);
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& T) {
  const TDateTime d = EncodeDate(T.wYear, T.wMonth, T.wDay);
  const TDateTime t = EncodeTime(T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
  return d < 0 ? d - t : d + t;
}

// ---------------------------------------------------------------------------------------------
// Texts

AnsiString FormatDateTime(const AnsiString& Format, TDateTime V, const TFormatSettings& S) {
  AnsiString out;
  const TDateParts parts = PartsOf(V);
  // An empty picture means "c", the short date with the long time unless it is midnight.
  FormatInto(out, Format.empty() ? AnsiString("c") : Format, parts, V, S, 0);
  return out;
}
AnsiString FormatDateTime(const AnsiString& Format, TDateTime V) {
  return FormatDateTime(Format, V, FormatSettings);
}

AnsiString DateToStr(TDateTime V, const TFormatSettings& S) {
  return FormatDateTime("ddddd", V, S);
}
AnsiString DateToStr(TDateTime V) { return DateToStr(V, FormatSettings); }
AnsiString TimeToStr(TDateTime V, const TFormatSettings& S) { return FormatDateTime("tt", V, S); }
AnsiString TimeToStr(TDateTime V) { return TimeToStr(V, FormatSettings); }
AnsiString DateTimeToStr(TDateTime V, const TFormatSettings& S) {
  return FormatDateTime("c", V, S);
}
AnsiString DateTimeToStr(TDateTime V) { return DateTimeToStr(V, FormatSettings); }

bool TryStrToDate(const AnsiString& Text, TDateTime& V, const TFormatSettings& S) {
  return ParseDate(Text, S, V);
}
bool TryStrToDate(const AnsiString& Text, TDateTime& V) {
  return ParseDate(Text, FormatSettings, V);
}
bool TryStrToTime(const AnsiString& Text, TDateTime& V, const TFormatSettings& S) {
  return ParseTime(Text, S, V);
}
bool TryStrToTime(const AnsiString& Text, TDateTime& V) {
  return ParseTime(Text, FormatSettings, V);
}
bool TryStrToDateTime(const AnsiString& Text, TDateTime& V, const TFormatSettings& S) {
  return ParseDateTime(Text, S, V);
}
bool TryStrToDateTime(const AnsiString& Text, TDateTime& V) {
  return ParseDateTime(Text, FormatSettings, V);
}

TDateTime StrToDate(const AnsiString& Text, const TFormatSettings& S) {
  TDateTime v;
  if (!ParseDate(Text, S, v)) ConvertError(Text, "date");
  return v;
}
TDateTime StrToDate(const AnsiString& Text) { return StrToDate(Text, FormatSettings); }
TDateTime StrToTime(const AnsiString& Text, const TFormatSettings& S) {
  TDateTime v;
  if (!ParseTime(Text, S, v)) ConvertError(Text, "time");
  return v;
}
TDateTime StrToTime(const AnsiString& Text) { return StrToTime(Text, FormatSettings); }
TDateTime StrToDateTime(const AnsiString& Text, const TFormatSettings& S) {
  TDateTime v;
  if (!ParseDateTime(Text, S, v)) ConvertError(Text, "date and time");
  return v;
}
TDateTime StrToDateTime(const AnsiString& Text) { return StrToDateTime(Text, FormatSettings); }
TDateTime StrToDateDef(const AnsiString& Text, TDateTime Default) {
  TDateTime v;
  // The default is returned for any malformed text, so a caller who must tell it from a real date
  // needs TryStrToDate.
  return ParseDate(Text, FormatSettings, v) ? v : Default;
}
TDateTime StrToDateTimeDef(const AnsiString& Text, TDateTime Default) {
  TDateTime v;
  return ParseDateTime(Text, FormatSettings, v) ? v : Default;
}

// ---------------------------------------------------------------------------------------------
// Windows pictures

int GetDateFormat(LCID Locale, DWORD Flags, const SYSTEMTIME* Date, const char* Format,
                  char* DateStr, int Size) {
  if (Size < 0) return 0;
  bool ok;
  const TDateTime v = SystemTimeOrNow(Date, ok);
  if (!ok) return 0;
  TFormatSettings s;
  // Day and month names come from the requested locale, not from the global FormatSettings.
  GetLocaleFormatSettings(Locale, s);
  // A picture given by the caller wins, and DATE_LONGDATE then has no effect.
  const AnsiString picture =
      Format ? AnsiString(Format)
             : GetLocaleStr(Locale, (Flags & DATE_LONGDATE) ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE,
                            "");
  // The separators of a Windows picture are literal: keep '/' and ':' as they stand.
  AnsiString converted = WindowsPictureToFormat(picture);
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  return CopyOut(FormatDateTime(converted, v, s), DateStr, Size);
}

int GetTimeFormat(LCID Locale, DWORD Flags, const SYSTEMTIME* Time, const char* Format,
                  char* TimeStr, int Size) {
  if (Size < 0) return 0;
  bool ok;
  const TDateTime v = SystemTimeOrNow(Time, ok);
  if (!ok) return 0;
  TFormatSettings s;
  GetLocaleFormatSettings(Locale, s);
  AnsiString picture = Format ? AnsiString(Format) : GetLocaleStr(Locale, LOCALE_STIMEFORMAT, "");
  // Dropping the minutes drops the seconds too, or they would be left standing next to the hour.
  // The tokens are removed before the conversion, while the picture still has its Windows letters,
  // where a small "m" is minutes and a capital one the month.
  if (Flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) picture = RemoveToken(picture, 's');
  if (Flags & TIME_NOMINUTESORSECONDS) picture = RemoveToken(picture, 'm');
  if (Flags & TIME_FORCE24HOURFORMAT) {
    // The marker has to go along with the change of the hour letters, since FormatInto switches to
    // 12-hour form when it finds one.
    picture = RemoveToken(picture, 't');
    for (char& c : picture)
      if (c == 'h') c = 'H';
  } else if (Flags & TIME_NOTIMEMARKER) {
    // The hours stay 12-hour: keep the marker token but make it write nothing.
    s.TimeAMString.clear();
    s.TimePMString.clear();
  }
  AnsiString converted = WindowsPictureToFormat(picture);
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  AnsiString text = FormatDateTime(converted, v, s);
  // The emptied marker leaves its blank behind: "3:05 PM" has become "3:05 " and is trimmed to
  // "3:05".
  if (Flags & TIME_NOTIMEMARKER) text = Trim(text);
  return CopyOut(text, TimeStr, Size);
}
