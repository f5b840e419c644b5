/*
 * Answers Windows-style locale queries from two built-in tables, Turkish and US English, and fills
 * the format-settings record from the same data. A query goes through TableOf, which picks a table
 * by id, then through a search for the LCTYPE. The functions share one current locale id, the
 * global FormatSettings and a list of change listeners kept under a mutex. Switching locale takes
 * two calls in order: SetThreadLocale changes only the id, and LocaleChanged then reloads
 * FormatSettings and calls the listeners. Queries see the new id at once, while FormatSettings
 * holds the old values until that second call.
 */
#include "platform/rtl/Locale.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// One locale value, kept as text even when it is a number or a flag; ToInt turns it into a number
// where one is needed. Value points to a string constant and is not owned, so an entry must not be
// given a temporary string's buffer.
struct TLocaleEntry {
  LCTYPE Type;
  const char* Value; // Windows-1254
};

// All values of one locale. Both tables live until the program ends, so the pointers that Find
// hands out stay valid after the call.
struct TLocaleTable {
  LCID Id;
  std::vector<TLocaleEntry> Entries;

  // Linear search in table order; if a type were listed twice the first entry would win. Null
  // means the table lacks the type, which differs from an entry with empty text, and callers
  // handle the two separately.
  const char* Find(LCTYPE Type) const {
    for (const auto& e : Entries)
      if (e.Type == Type) return e.Value;
    return nullptr;
  }
};

// Texts are stored in Windows-1254 at compile time.
template <detail::Utf8Literal L> const char* A() { return detail::LiteralStorage<L>.Text; }

// Built on the first call and shared after that. As a function-local static it is ready even when
// a global initializer asks for it, which InitialSettings does. Day entries run from Monday at
// offset 0 and month entries from January at offset 0; GetLocaleFormatSettings computes its LCTYPE
// values from that order, so the offsets must stay in step with the names.
const TLocaleTable& TurkishTable() {
  static const TLocaleTable t = {LANG_TURKISH_TR,
                                 {
                                     {LOCALE_ILANGUAGE, "041f"},
                                     {LOCALE_SLANGUAGE, A<"Türkçe">()},
                                     {LOCALE_SABBREVLANGNAME, "TRK"},
                                     {LOCALE_ICOUNTRY, "90"},
                                     {LOCALE_SCOUNTRY, A<"Türkiye">()},
                                     {LOCALE_SISO639LANGNAME, "tr"},
                                     {LOCALE_SISO3166CTRYNAME, "TR"},
                                     {LOCALE_IDEFAULTANSICODEPAGE, "1254"},
                                     {LOCALE_SLIST, ";"},
                                     {LOCALE_IMEASURE, "0"},
                                     {LOCALE_SDECIMAL, ","},
                                     {LOCALE_STHOUSAND, "."},
                                     {LOCALE_SGROUPING, "3;0"},
                                     {LOCALE_IDIGITS, "2"},
                                     {LOCALE_ILZERO, "1"},
                                     {LOCALE_INEGNUMBER, "1"},
                                     {LOCALE_SCURRENCY, "TL"},
                                     {LOCALE_SMONDECIMALSEP, ","},
                                     {LOCALE_SMONTHOUSANDSEP, "."},
                                     {LOCALE_ICURRDIGITS, "2"},
                                     {LOCALE_ICURRENCY, "3"},
                                     {LOCALE_INEGCURR, "8"},
                                     {LOCALE_SDATE, "."},
                                     {LOCALE_STIME, ":"},
                                     {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
                                     {LOCALE_SLONGDATE, "dd MMMM yyyy dddd"},
                                     {LOCALE_IDATE, "1"},
                                     {LOCALE_ITIME, "1"},
                                     {LOCALE_ITLZERO, "1"},
                                     {LOCALE_S1159, A<"ÖÖ">()},
                                     {LOCALE_S2359, A<"ÖS">()},
                                     {LOCALE_STIMEFORMAT, "HH:mm:ss"},
                                     {LOCALE_SSHORTTIME, "HH:mm"},
                                     {LOCALE_IFIRSTDAYOFWEEK, "0"},
                                     {LOCALE_IFIRSTWEEKOFYEAR, "0"},
                                     {LOCALE_SDAYNAME1 + 0, "Pazartesi"},
                                     {LOCALE_SDAYNAME1 + 1, A<"Salı">()},
                                     {LOCALE_SDAYNAME1 + 2, A<"Çarşamba">()},
                                     {LOCALE_SDAYNAME1 + 3, A<"Perşembe">()},
                                     {LOCALE_SDAYNAME1 + 4, "Cuma"},
                                     {LOCALE_SDAYNAME1 + 5, "Cumartesi"},
                                     {LOCALE_SDAYNAME1 + 6, "Pazar"},
                                     {LOCALE_SABBREVDAYNAME1 + 0, "Pts"},
                                     {LOCALE_SABBREVDAYNAME1 + 1, "Sal"},
                                     {LOCALE_SABBREVDAYNAME1 + 2, A<"Çar">()},
                                     {LOCALE_SABBREVDAYNAME1 + 3, "Per"},
                                     {LOCALE_SABBREVDAYNAME1 + 4, "Cum"},
                                     {LOCALE_SABBREVDAYNAME1 + 5, "Cts"},
                                     {LOCALE_SABBREVDAYNAME1 + 6, "Paz"},
                                     {LOCALE_SMONTHNAME1 + 0, "Ocak"},
                                     {LOCALE_SMONTHNAME1 + 1, A<"Şubat">()},
                                     {LOCALE_SMONTHNAME1 + 2, "Mart"},
                                     {LOCALE_SMONTHNAME1 + 3, "Nisan"},
                                     {LOCALE_SMONTHNAME1 + 4, A<"Mayıs">()},
                                     {LOCALE_SMONTHNAME1 + 5, "Haziran"},
                                     {LOCALE_SMONTHNAME1 + 6, "Temmuz"},
                                     {LOCALE_SMONTHNAME1 + 7, A<"Ağustos">()},
                                     {LOCALE_SMONTHNAME1 + 8, A<"Eylül">()},
                                     {LOCALE_SMONTHNAME1 + 9, "Ekim"},
                                     {LOCALE_SMONTHNAME1 + 10, A<"Kasım">()},
                                     {LOCALE_SMONTHNAME1 + 11, A<"Aralık">()},
                                     {LOCALE_SABBREVMONTHNAME1 + 0, "Oca"},
                                     {LOCALE_SABBREVMONTHNAME1 + 1, A<"Şub">()},
                                     {LOCALE_SABBREVMONTHNAME1 + 2, "Mar"},
                                     {LOCALE_SABBREVMONTHNAME1 + 3, "Nis"},
                                     {LOCALE_SABBREVMONTHNAME1 + 4, "May"},
                                     {LOCALE_SABBREVMONTHNAME1 + 5, "Haz"},
                                     {LOCALE_SABBREVMONTHNAME1 + 6, "Tem"},
                                     {LOCALE_SABBREVMONTHNAME1 + 7, A<"Ağu">()},
                                     {LOCALE_SABBREVMONTHNAME1 + 8, "Eyl"},
                                     {LOCALE_SABBREVMONTHNAME1 + 9, "Eki"},
                                     {LOCALE_SABBREVMONTHNAME1 + 10, "Kas"},
                                     {LOCALE_SABBREVMONTHNAME1 + 11, "Ara"},
                                 }};
  return t;
}

// Holds the same set of types as the Turkish table, so a query that succeeds for one locale
// succeeds for the other. A type added to one table needs an entry here too, or its callers fall
// back to their defaults after a locale switch. Day names start at Monday here as well, although
// the first day of the week is "6", Sunday.
const TLocaleTable& EnglishTable() {
  static const TLocaleTable t = {LANG_ENGLISH_US,
                                 {
                                     {LOCALE_ILANGUAGE, "0409"},
                                     {LOCALE_SLANGUAGE, "English (United States)"},
                                     {LOCALE_SABBREVLANGNAME, "ENU"},
                                     {LOCALE_ICOUNTRY, "1"},
                                     {LOCALE_SCOUNTRY, "United States"},
                                     {LOCALE_SISO639LANGNAME, "en"},
                                     {LOCALE_SISO3166CTRYNAME, "US"},
                                     {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
                                     {LOCALE_SLIST, ","},
                                     {LOCALE_IMEASURE, "1"},
                                     {LOCALE_SDECIMAL, "."},
                                     {LOCALE_STHOUSAND, ","},
                                     {LOCALE_SGROUPING, "3;0"},
                                     {LOCALE_IDIGITS, "2"},
                                     {LOCALE_ILZERO, "1"},
                                     {LOCALE_INEGNUMBER, "1"},
                                     {LOCALE_SCURRENCY, "$"},
                                     {LOCALE_SMONDECIMALSEP, "."},
                                     {LOCALE_SMONTHOUSANDSEP, ","},
                                     {LOCALE_ICURRDIGITS, "2"},
                                     {LOCALE_ICURRENCY, "0"},
                                     {LOCALE_INEGCURR, "0"},
                                     {LOCALE_SDATE, "/"},
                                     {LOCALE_STIME, ":"},
                                     {LOCALE_SSHORTDATE, "M/d/yyyy"},
                                     {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
                                     {LOCALE_IDATE, "0"},
                                     {LOCALE_ITIME, "0"},
                                     {LOCALE_ITLZERO, "0"},
                                     {LOCALE_S1159, "AM"},
                                     {LOCALE_S2359, "PM"},
                                     {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
                                     {LOCALE_SSHORTTIME, "h:mm tt"},
                                     {LOCALE_IFIRSTDAYOFWEEK, "6"},
                                     {LOCALE_IFIRSTWEEKOFYEAR, "0"},
                                     {LOCALE_SDAYNAME1 + 0, "Monday"},
                                     {LOCALE_SDAYNAME1 + 1, "Tuesday"},
                                     {LOCALE_SDAYNAME1 + 2, "Wednesday"},
                                     {LOCALE_SDAYNAME1 + 3, "Thursday"},
                                     {LOCALE_SDAYNAME1 + 4, "Friday"},
                                     {LOCALE_SDAYNAME1 + 5, "Saturday"},
                                     {LOCALE_SDAYNAME1 + 6, "Sunday"},
                                     {LOCALE_SABBREVDAYNAME1 + 0, "Mon"},
                                     {LOCALE_SABBREVDAYNAME1 + 1, "Tue"},
                                     {LOCALE_SABBREVDAYNAME1 + 2, "Wed"},
                                     {LOCALE_SABBREVDAYNAME1 + 3, "Thu"},
                                     {LOCALE_SABBREVDAYNAME1 + 4, "Fri"},
                                     {LOCALE_SABBREVDAYNAME1 + 5, "Sat"},
                                     {LOCALE_SABBREVDAYNAME1 + 6, "Sun"},
                                     {LOCALE_SMONTHNAME1 + 0, "January"},
                                     {LOCALE_SMONTHNAME1 + 1, "February"},
                                     {LOCALE_SMONTHNAME1 + 2, "March"},
                                     {LOCALE_SMONTHNAME1 + 3, "April"},
                                     {LOCALE_SMONTHNAME1 + 4, "May"},
                                     {LOCALE_SMONTHNAME1 + 5, "June"},
                                     {LOCALE_SMONTHNAME1 + 6, "July"},
                                     {LOCALE_SMONTHNAME1 + 7, "August"},
                                     {LOCALE_SMONTHNAME1 + 8, "September"},
                                     {LOCALE_SMONTHNAME1 + 9, "October"},
                                     {LOCALE_SMONTHNAME1 + 10, "November"},
                                     {LOCALE_SMONTHNAME1 + 11, "December"},
                                     {LOCALE_SABBREVMONTHNAME1 + 0, "Jan"},
                                     {LOCALE_SABBREVMONTHNAME1 + 1, "Feb"},
                                     {LOCALE_SABBREVMONTHNAME1 + 2, "Mar"},
                                     {LOCALE_SABBREVMONTHNAME1 + 3, "Apr"},
                                     {LOCALE_SABBREVMONTHNAME1 + 4, "May"},
                                     {LOCALE_SABBREVMONTHNAME1 + 5, "Jun"},
                                     {LOCALE_SABBREVMONTHNAME1 + 6, "Jul"},
                                     {LOCALE_SABBREVMONTHNAME1 + 7, "Aug"},
                                     {LOCALE_SABBREVMONTHNAME1 + 8, "Sep"},
                                     {LOCALE_SABBREVMONTHNAME1 + 9, "Oct"},
                                     {LOCALE_SABBREVMONTHNAME1 + 10, "Nov"},
                                     {LOCALE_SABBREVMONTHNAME1 + 11, "Dec"},
                                 }};
  return t;
}

// The one place the current id is stored. LANG is read on the first call only; later changes of
// the environment have no effect, and SetThreadLocale writes through this reference. The id is a
// plain static, so it is one value for the whole process and not one for each thread.
LCID& ThreadLocaleRef() {
  static LCID id = LocaleFromLang(std::getenv("LANG"));
  return id;
}

// An id with its own table wins. Any other id, such as LOCALE_USER_DEFAULT (0x0400), follows the
// current locale: with 1033 in force it gives the English table, with 1055 the Turkish one. The
// result is therefore a valid table for any id, and callers need no check.
const TLocaleTable& TableOf(LCID Locale) {
  if (Locale == LANG_ENGLISH_US) return EnglishTable();
  if (Locale == LANG_TURKISH_TR) return TurkishTable();
  return ThreadLocaleRef() == LANG_ENGLISH_US ? EnglishTable() : TurkishTable();
}

// Reads the leading decimal digits and stops at the first other character, so "3;0" gives 3.
// Default is used only for a null or empty text; a text that starts with a non-digit gives 0. No
// sign is read, and the values passed in this code are single digits.
int ToInt(const char* S, int Default) {
  if (!S || !*S) return Default;
  int v = 0;
  for (; *S >= '0' && *S <= '9'; ++S) v = v * 10 + (*S - '0');
  return v;
}

// A registered callback. Data is handed back to Proc as it was given; the list does not own it, so
// it must stay valid until the listener is removed.
struct TListener {
  int Handle;
  TLocaleChangeProc Proc;
  void* Data;
};

// Guards the listener list and the handle counter. It is not recursive, so it must not be held
// while a listener runs: a listener that adds or removes an entry takes it again.
std::mutex& ListenerLock() {
  static std::mutex m;
  return m;
}

// Kept in registration order, which is also the calling order. Take ListenerLock before touching
// it.
std::vector<TListener>& Listeners() {
  static std::vector<TListener> l;
  return l;
}

// Builds the start-up value of FormatSettings. It relies only on function-local statics, so the id
// and the tables are created on demand whatever the order of the global initializers.
TFormatSettings InitialSettings() {
  TFormatSettings s;
  GetLocaleFormatSettings(ThreadLocaleRef(), s);
  return s;
}

} // namespace

// Filled during static initialization from the LANG setting, so conversions have usable separators
// and names without an explicit LocaleChanged call.
TFormatSettings FormatSettings = InitialSettings();

LCID GetThreadLocale() { return ThreadLocaleRef(); }

// Tests the first two letters only, in either case: "en_US.UTF-8", "EN" and "en_GB" all give
// en-US, while "C", an empty text and null give tr-TR. The second letter is read only after the
// first has matched, so an empty text is not read past its end.
LCID LocaleFromLang(const char* Lang) {
  if (Lang && (Lang[0] == 'e' || Lang[0] == 'E') && (Lang[1] == 'n' || Lang[1] == 'N'))
    return LANG_ENGLISH_US;
  return LANG_TURKISH_TR;
}

// True only for ids that have a table of their own. The default ids 0x0400 and 0x0800 are answered
// by the queries but are not known here, so SetThreadLocale refuses them.
bool IsKnownLocale(LCID Locale) { return Locale == LANG_TURKISH_TR || Locale == LANG_ENGLISH_US; }

// The check comes before the write, so a refused id leaves the current locale as it was. This also
// keeps the stored id to one of the two table ids, which TableOf counts on when it falls back to
// it.
bool SetThreadLocale(LCID Locale) {
  if (!IsKnownLocale(Locale)) return false;
  ThreadLocaleRef() = Locale;
  return true;
}

int GetLocaleInfo(LCID Locale, LCTYPE Type, char* Data, int Size) {
  const char* v = TableOf(Locale).Find(Type);
  // An absent type and a negative size both give 0, which cannot be confused with success because
  // even an empty value needs 1 for its NUL.
  if (!v || Size < 0) return 0;
  int need = int(std::strlen(v)) + 1;
  // Answered before Data is looked at, so a caller may pass null to learn the size. "dd.MM.yyyy"
  // needs 11: ten characters and the NUL. A buffer of 10 then gets 0 and is left untouched, with
  // no shortened copy.
  if (Size == 0) return need;
  if (!Data || Size < need) return 0;
  std::memcpy(Data, v, size_t(need));
  return need;
}

AnsiString GetLocaleStr(LCID Locale, LCTYPE Type, const AnsiString& Default) {
  const char* v = TableOf(Locale).Find(Type);
  // An entry with empty text is returned as empty; only an absent type gives Default.
  // GetLocaleChar differs here, since an empty text has no character to return.
  return v ? AnsiString(v) : Default;
}

char GetLocaleChar(LCID Locale, LCTYPE Type, char Default) {
  const char* v = TableOf(Locale).Find(Type);
  // Only the first character counts; the rest of a longer value is dropped.
  return v && *v ? *v : Default;
}

// Walks the picture in runs of equal characters, since the run's length chooses the form: "d" is a
// number and "dddd" a name. The two notations use 'm' differently, so the month 'M' becomes 'm'
// and the minute 'm' becomes 'n'. For example "h:mm:ss tt" gives "h:nn:ss AMPM" and "dd.MM.yyyy"
// gives "dd.mm.yyyy".
AnsiString WindowsPictureToFormat(const AnsiString& Picture) {
  AnsiString out;
  const size_t n = Picture.size();
  size_t i = 0;
  while (i < n) {
    char c = Picture[i];
    if (c == '\'') {
      // Quoted literal; '' inside quotes is one apostrophe. Written out in double quotes.
      AnsiString lit;
      ++i;
      // Without a closing quote the loop runs to the end and the rest of the picture counts as
      // literal text.
      while (i < n) {
        if (Picture[i] == '\'') {
          if (i + 1 < n && Picture[i + 1] == '\'') {
            lit += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        lit += Picture[i++];
      }
      // An empty pair of quotes writes nothing. The continue skips the run handling below, because
      // i already stands after the closing quote.
      if (!lit.empty()) out += '"' + lit + '"';
      continue;
    }
    // The run starts at 1 for the character just read, so i moves forward on each pass and the
    // loop ends.
    size_t run = 1;
    while (i + run < n && Picture[i + run] == c) ++run;
    switch (c) {
    case 't': out += run >= 2 ? "AMPM" : "A/P"; break;
    // A run of one or two gives the two-digit year; three or more give four digits.
    case 'y': out += run <= 2 ? "yy" : "yyyy"; break;
    case 'g': break; // era: not used by these locales
    case 'H': out.append(run >= 2 ? 2 : 1, 'h'); break;
    // Month and day runs are cut to four, the longest form written, while shorter runs keep their
    // length.
    case 'M': out.append(run > 4 ? 4 : run, 'm'); break;
    case 'd': out.append(run > 4 ? 4 : run, 'd'); break;
    case 'h':
    case 'm':
    // The three time letters share one rule, at most two characters, and only the minute letter
    // changes to 'n'.
    case 's': out.append(run >= 2 ? 2 : 1, c == 'm' ? 'n' : c); break;
    case '"': out += "'\"'"; break;
    // Separators and unknown letters are copied with their full run length.
    default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

// The locale's date picture with its era letters removed (outside quotes); everything else as
// the locale writes it.
static AnsiString TranslateDateFormat(const AnsiString& Picture) {
  AnsiString out;
  bool quoted = false;
  for (char c : Picture) {
    // A doubled apostrophe flips the flag twice and so leaves it unchanged. The quotes themselves
    // are copied, so quoted text stays quoted in the result.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == 'g') continue;
    out += c;
  }
  // An era followed by a blank leaves the blank at the start.
  while (!out.empty() && out[0] == ' ') out.erase(0, 1);
  return out;
}

// Sets every field of S, so nothing of its former content survives. Each numeric or
// single-character field has a fallback for an absent value, and texts fall back to empty. The
// table is chosen once, so all fields come from the same locale.
void GetLocaleFormatSettings(LCID Locale, TFormatSettings& S) {
  const TLocaleTable& t = TableOf(Locale);
  auto str = [&](LCTYPE type) {
    const char* v = t.Find(type);
    return AnsiString(v ? v : "");
  };
  auto chr = [&](LCTYPE type, char def) {
    const char* v = t.Find(type);
    return v && *v ? *v : def;
  };
  S.CurrencyString = str(LOCALE_SCURRENCY);
  S.CurrencyFormat = Byte(ToInt(t.Find(LOCALE_ICURRENCY), 0));
  S.NegCurrFormat = Byte(ToInt(t.Find(LOCALE_INEGCURR), 0));
  S.ThousandSeparator = chr(LOCALE_STHOUSAND, ',');
  S.DecimalSeparator = chr(LOCALE_SDECIMAL, '.');
  S.CurrencyDecimals = Byte(ToInt(t.Find(LOCALE_ICURRDIGITS), 2));
  S.DateSeparator = chr(LOCALE_SDATE, '/');
  S.TimeSeparator = chr(LOCALE_STIME, ':');
  S.ListSeparator = chr(LOCALE_SLIST, ',');
  // As the class library fills the record: the date pictures keep the locale's letters ("MM" for
  // the month: callers scan them for 'M' and 'd'), only era letters go; the time formats are
  // built from the hour's leading zero and the 12/24-hour flag.
  S.ShortDateFormat = TranslateDateFormat(str(LOCALE_SSHORTDATE));
  S.LongDateFormat = TranslateDateFormat(str(LOCALE_SLONGDATE));
  S.TimeAMString = str(LOCALE_S1159);
  S.TimePMString = str(LOCALE_S2359);
  // Turkish has both flags at "1" and gets "hh:mm" and "hh:mm:ss"; English has both at "0" and
  // gets "h:mm AMPM" and "h:mm:ss AMPM". The locale's own time pictures are not used here.
  const AnsiString hour = ToInt(t.Find(LOCALE_ITLZERO), 0) ? "hh" : "h";
  const AnsiString marker = ToInt(t.Find(LOCALE_ITIME), 0) == 0 ? " AMPM" : "";
  S.ShortTimeFormat = hour + ":mm" + marker;
  S.LongTimeFormat = hour + ":mm:ss" + marker;
  for (int m = 0; m < 12; ++m) {
    S.ShortMonthNames[m] = str(LOCALE_SABBREVMONTHNAME1 + LCTYPE(m));
    S.LongMonthNames[m] = str(LOCALE_SMONTHNAME1 + LCTYPE(m));
  }
  // The record counts days from Sunday; the locale from Monday.
  for (int d = 0; d < 7; ++d) {
    // Shifts by six days: d = 0 (Sunday) gives offset 6, the last day entry, and d = 1 (Monday)
    // gives offset 0.
    LCTYPE fromMonday = LCTYPE((d + 6) % 7);
    S.ShortDayNames[d] = str(LOCALE_SABBREVDAYNAME1 + fromMonday);
    S.LongDayNames[d] = str(LOCALE_SDAYNAME1 + fromMonday);
  }
  // A reload puts the window back to 0, so a caller that wants another value must set it again
  // after LocaleChanged.
  S.TwoDigitYearCenturyWindow = 0;
  // Keeps the locale's count from Monday, unlike the day name arrays above: en-US gives 6 here,
  // but its Sunday name is at index 0.
  S.FirstWeekDay = Byte(ToInt(t.Find(LOCALE_IFIRSTDAYOFWEEK), 0));
  S.Measurement = Byte(ToInt(t.Find(LOCALE_IMEASURE), 0));
  S.HourLeadingZero = ToInt(t.Find(LOCALE_ITLZERO), 0) != 0;
}

// Handles start at 1 and count up without reuse, so the handle of a removed listener does not
// match one added later; LocaleChanged relies on this when it looks entries up again. The counter
// is changed and read under the lock, so two threads get different handles. Registering the same
// Proc and Data twice makes two entries, each with its own handle.
int AddLocaleChangeListener(TLocaleChangeProc Proc, void* Data) {
  static int next = 0;
  std::lock_guard<std::mutex> g(ListenerLock());
  Listeners().push_back({++next, Proc, Data});
  return next;
}

// A handle that is not in the list does nothing, so removing twice is harmless. Erasing keeps the
// order of the others, and the return follows at once because the erase invalidates the iterator.
void RemoveLocaleChangeListener(int Handle) {
  std::lock_guard<std::mutex> g(ListenerLock());
  auto& l = Listeners();
  for (auto it = l.begin(); it != l.end(); ++it)
    if (it->Handle == Handle) {
      l.erase(it);
      return;
    }
}

// The settings are reloaded first so that listeners already read the new values. The lock is held
// for the copy and for each lookup but released before Proc is called, or a listener that removes
// itself would block on it. A listener added during the broadcast is not in the copy and is first
// called at the next change.
void LocaleChanged() {
  GetLocaleFormatSettings(GetThreadLocale(), FormatSettings);
  std::vector<TListener> copy;
  {
    std::lock_guard<std::mutex> g(ListenerLock());
    copy = Listeners();
  }
  // A listener may remove itself (or another) while being called: work on a copy, and skip
  // entries removed in the meantime.
  for (const auto& l : copy) {
    bool stillThere = false;
    {
      std::lock_guard<std::mutex> g(ListenerLock());
      for (const auto& x : Listeners())
        if (x.Handle == l.Handle) stillThere = true;
    }
    if (stillThere) l.Proc(l.Data);
  }
}
