/*
 * Turns bracketed tokens in header, footer and title texts into page numbers, dates and names. A
 * library cuts a text into literal runs and function slots, remembers the result by text, and on
 * each expansion asks the function of each slot for its value. The functions hold no page data:
 * they read it from the format object handed in, which must therefore be filled before the text is
 * expanded. ExpandHFText joins the two process-wide instances of library and format object. The
 * rest builds lists of date, time and page-number formats and default entries that contain
 * unexpanded tokens.
 */
#include "printing/engine/dxHFFunctions.h"

#include <unordered_map>

#include "platform/rtl/Locale.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSUtl.h"

// ---------------------------------------------------------------------------------------------
// Format object

IMPLEMENT_CLASS(TdxHFFunctionFormatObject, TObject)

namespace {

// The system's name through one of the name queries, read into a 255-character buffer.
template <class Query> AnsiString SystemName(Query Q) {
  // The buffer is zeroed and one byte larger than the size passed on, so the last byte stays zero
  // and the text is terminated. A failed query gives an empty name.
  char buffer[256] = {};
  DWORD size = 255;
  return Q(buffer, &size) ? AnsiString(buffer) : AnsiString();
}

// The size includes the terminating zero, so the longest text that fits has 99 characters.
constexpr int DateTimeBufferSize = 100;

using TPictureFormatter = int (*)(LCID, DWORD, const SYSTEMTIME*, const char*, char*, int);

// The value through GetDateFormat or GetTimeFormat (neutral locale, no flags) into a buffer of
// 100 characters; "" when the picture does not fit.
AnsiString FormatPicture(TPictureFormatter Formatter, const AnsiString& Picture, TDateTime Value) {
  SYSTEMTIME st{};
  DateTimeToSystemTime(Value, st);
  char buffer[DateTimeBufferSize] = {};
  // Both Windows functions return 0 on failure, which covers a rejected picture as well as a
  // result that is too long.
  return Formatter(0, 0, &st, Picture.c_str(), buffer, DateTimeBufferSize) ? buffer : "";
}

AnsiString FormatDatePicture(const AnsiString& Picture, TDateTime Value) {
  return FormatPicture(&GetDateFormat, Picture, Value);
}

AnsiString FormatTimePicture(const AnsiString& Picture, TDateTime Value) {
  return FormatPicture(&GetTimeFormat, Picture, Value);
}

} // namespace

// The system is asked once, here; later expansions use the stored names until a setter replaces
// them.
TdxHFFunctionFormatObject::TdxHFFunctionFormatObject()
    : FUserName(SystemName(&GetUserName)), FMachineName(SystemName(&GetComputerName)) {}

// The cached text is dropped only when the picture really differs, so setting the same format
// again for every page costs no new formatting.
void TdxHFFunctionFormatObject::SetDateFormat(const AnsiString& Value) {
  if (SetIfChanged(FDateFormat, Value)) FDateValid = false;
}

void TdxHFFunctionFormatObject::SetTimeFormat(const AnsiString& Value) {
  if (SetIfChanged(FTimeFormat, Value)) FTimeValid = false;
}

// The date text and the time text both come from this one value, so both become invalid together.
void TdxHFFunctionFormatObject::SetCurrentDate(TDateTime Value) {
  if (SetIfChanged(FCurrentDate, Value)) FDateValid = FTimeValid = false;
}

AnsiString FormatPageNumber(int Number, TdxPageNumberFormat Format) {
  switch (Format) {
  case pnfChars: return IntToLetters(Number, false);
  case pnfUpperChars: return IntToLetters(Number, true);
  case pnfRoman: return IntToRoman(Number, false);
  case pnfUpperRoman: return IntToRoman(Number, true);
  // Plain numerals leave the switch and share the decimal result below, which also serves a value
  // outside the enumeration.
  case pnfNumeral: break;
  }
  return IntToStr(Number);
}

AnsiString TdxHFFunctionFormatObject::FormattedPageNumber() const {
  // Both indexes are 1-based, hence the minus 1: with a start index of 5, the third page is 5 + 3
  // - 1 = 7.
  return FormatPageNumber(FStartPageIndex + FPageIndex - 1, FPageNumberFormat);
}

AnsiString TdxHFFunctionFormatObject::FormattedTotalPages() const {
  // This is the number the last page carries, not the count: 10 pages starting at 5 give 5 + 10 -
  // 1 = 14. The two agree only when the start index is 1.
  return FormatPageNumber(FStartPageIndex + FTotalPages - 1, FPageNumberFormat);
}

// Month and day names depend on the thread locale, which can change without any setter of this
// object being called. The getters therefore call this before they look at their valid flags. It
// is const because it touches only the mutable cache fields.
void TdxHFFunctionFormatObject::DropTextsOfOtherLocale() const {
  DWORD locale = GetThreadLocale();
  if (locale == FCacheLocale) return;
  FCacheLocale = locale;
  FDateValid = FTimeValid = false;
}

// The result refers to the cache field, so its content changes when a later call formats the date
// again. Copy it if the old text is still needed after changing the date, the picture or the
// locale.
const AnsiString& TdxHFFunctionFormatObject::FormattedDate() const {
  DropTextsOfOtherLocale();
  if (!FDateValid) {
    FDateText = FormatDatePicture(FDateFormat, FCurrentDate);
    FDateValid = true;
  }
  return FDateText;
}

const AnsiString& TdxHFFunctionFormatObject::FormattedTime() const {
  DropTextsOfOtherLocale();
  if (!FTimeValid) {
    FTimeText = FormatTimePicture(FTimeFormat, FCurrentDate);
    FTimeValid = true;
  }
  return FTimeText;
}

// ---------------------------------------------------------------------------------------------
// Categories and functions

IMPLEMENT_CLASS(TdxHFFunctionUnknownCategory, TObject)
IMPLEMENT_CLASS(TdxHFFunctionDateTimeCategory, TdxHFFunctionUnknownCategory)
IMPLEMENT_CLASS(TdxHFFunctionPagesCategory, TdxHFFunctionUnknownCategory)
IMPLEMENT_CLASS(TdxHFFunctionAuthenticationCategory, TdxHFFunctionUnknownCategory)

IMPLEMENT_CLASS_FACTORY(TdxHFFunction, TPersistent)

void TdxHFFunction::Assign(TPersistent* Source) {
  // Only the token and the hint are copied. What the function computes is fixed by its class, so
  // assigning from a function of another class changes the token but not the value. A null source
  // fails the cast and goes to the inherited method.
  if (auto* source = dynamic_cast<TdxHFFunction*>(Source)) {
    SetTemplateString(source->FTemplateString);
    FHint = source->FHint;
    return;
  }
  inherited::Assign(Source);
}

// Brackets are part of the key, because Parse looks tokens up with them. Each side is checked
// separately: "Page" and "[Page" both become "[Page]".
void TdxHFFunction::SetTemplateString(const AnsiString& Value) {
  FTemplateString = Value;
  // An empty token stays empty, and front and back below may not be called on an empty string.
  if (Value.empty()) return;
  if (FTemplateString.front() != '[') FTemplateString.insert(0, 1, '[');
  if (FTemplateString.back() != ']') FTemplateString += ']';
}

// This is the null check for all the functions: the GetValue overrides below use the format object
// without testing it, so call them through here.
AnsiString TdxHFFunction::DoFormat(const AnsiString& Token,
                                   const TdxHFFunctionFormatObject* Format) {
  return Format ? GetValue(Token, Format) : Token;
}

TdxHFFunctionCategoryClass TdxHFFunction::GetCategory() const {
  return TdxHFFunctionCategoryClass::Of<TdxHFFunctionUnknownCategory>();
}

AnsiString TdxHFFunction::GetName() const { return LoadResString(&sdxHFFunctionNameUnknown); }

// A class that does not override this leaves its token readable in the expanded text.
AnsiString TdxHFFunction::GetValue(const AnsiString& Token, const TdxHFFunctionFormatObject*) {
  return Token;
}

IMPLEMENT_CLASS_FACTORY(TdxHFPagesFunctions, TdxHFFunction)
IMPLEMENT_CLASS_FACTORY(TdxHFDateTimeFunctions, TdxHFFunction)
IMPLEMENT_CLASS_FACTORY(TdxHFAuthenticationFunctions, TdxHFFunction)

TdxHFFunctionCategoryClass TdxHFPagesFunctions::GetCategory() const {
  // The category is only a class reference to compare or group by; no category object is created.
  return TdxHFFunctionCategoryClass::Of<TdxHFFunctionPagesCategory>();
}
TdxHFFunctionCategoryClass TdxHFDateTimeFunctions::GetCategory() const {
  return TdxHFFunctionCategoryClass::Of<TdxHFFunctionDateTimeCategory>();
}
TdxHFFunctionCategoryClass TdxHFAuthenticationFunctions::GetCategory() const {
  return TdxHFFunctionCategoryClass::Of<TdxHFFunctionAuthenticationCategory>();
}

// One function: its token and hint from the resource texts, its name, its value.
#define DX_HF_FUNCTION_IMPL(Cls, ParentCls, Template, Name, Hint)                                  \
  IMPLEMENT_CLASS_FACTORY(Cls, ParentCls)                                                          \
  Cls::Cls() {                                                                                     \
    SetTemplateString(LoadResString(&Template));                                                   \
    SetHint(LoadResString(&Hint));                                                                 \
  }                                                                                                \
  AnsiString Cls::GetName() const { return LoadResString(&Name); }                                 \
  AnsiString Cls::GetValue(const AnsiString&, const TdxHFFunctionFormatObject* F)

DX_HF_FUNCTION_IMPL(TdxHFPageNumberFunction, TdxHFPagesFunctions, sdxHFFunctionTemplatePageNumber,
                    sdxHFFunctionNamePageNumber, sdxHFFunctionHintPageNumber) {
  return F->FormattedPageNumber();
}

DX_HF_FUNCTION_IMPL(TdxHFTotalPagesFunction, TdxHFPagesFunctions, sdxHFFunctionTemplateTotalPages,
                    sdxHFFunctionNameTotalPages, sdxHFFunctionHintTotalPages) {
  return F->FormattedTotalPages();
}

// Shows the current page's number and the last page's number in the same page-number format. With
// a start index of 5, page 3 of 10 gives 7 and 14, joined by the word from the resources.
DX_HF_FUNCTION_IMPL(TdxHFPageOfPagesFunction, TdxHFPagesFunctions, sdxHFFunctionTemplatePageOfPages,
                    sdxHFFunctionNamePageOfPages, sdxHFFunctionHintPageOfPages) {
  return F->FormattedPageNumber() + " " + LoadResString(&sdxOf) + " " + F->FormattedTotalPages();
}

// Joins the two cached texts, so it shares their formatting work with the separate date and time
// functions.
DX_HF_FUNCTION_IMPL(TdxHFDateTimeFunction, TdxHFDateTimeFunctions, sdxHFFunctionTemplateDateTime,
                    sdxHFFunctionNameDateTime, sdxHFFunctionHintDateTime) {
  return F->FormattedDate() + " " + F->FormattedTime();
}

DX_HF_FUNCTION_IMPL(TdxHFDateFunction, TdxHFDateTimeFunctions, sdxHFFunctionTemplateDate,
                    sdxHFFunctionNameDate, sdxHFFunctionHintDate) {
  return F->FormattedDate();
}

DX_HF_FUNCTION_IMPL(TdxHFTimeFunction, TdxHFDateTimeFunctions, sdxHFFunctionTemplateTime,
                    sdxHFFunctionNameTime, sdxHFFunctionHintTime) {
  return F->FormattedTime();
}

// An empty name is allowed: Format then inserts neither a value nor blanks in place of the token.
DX_HF_FUNCTION_IMPL(TdxHFUserNameFunction, TdxHFAuthenticationFunctions,
                    sdxHFFunctionTemplateUserName, sdxHFFunctionNameUserName,
                    sdxHFFunctionHintUserName) {
  return F->UserName();
}

DX_HF_FUNCTION_IMPL(TdxHFMachineNameFunction, TdxHFAuthenticationFunctions,
                    sdxHFFunctionTemplateMachineName, sdxHFFunctionNameMachineName,
                    sdxHFFunctionHintMachineName) {
  return F->MachineName();
}
#undef DX_HF_FUNCTION_IMPL

// ---------------------------------------------------------------------------------------------
// Library

// A text cut into literal runs and function slots. Run i precedes slot i; the last run has no
// slot (Function null).
struct TdxHFFunctionLibrary::TParsedText {
  struct TPart {
    AnsiString Literal;
    AnsiString Token; // as written in the text
    // Not owned: it points at a function held by the library's list, which is why the cache must
    // be emptied before a function is freed.
    TdxHFFunction* Function = nullptr;
  };
  // After Parse this holds at least one part, the closing run, even for an empty text.
  std::vector<TPart> Parts;
};

struct TdxHFFunctionLibrary::TParseCache {
  // Bounded: a report has a handful of header, footer and title texts; anything beyond is
  // dropped wholesale rather than kept for the life of the library.
  static constexpr size_t MaxTexts = 256;
  // The key is the whole unexpanded text, so two texts that differ in one character are parsed
  // separately.
  std::unordered_map<AnsiString, TParsedText> Texts;
};

IMPLEMENT_CLASS_FACTORY(TdxHFFunctionLibrary, TPersistent)

TdxHFFunctionLibrary::TdxHFFunctionLibrary()
    : FItems(std::make_unique<TStringList>()), FCache(std::make_unique<TParseCache>()) {}

// The list holds plain pointers, so the functions are freed here, while the list and the cache
// that Clear works on still exist.
TdxHFFunctionLibrary::~TdxHFFunctionLibrary() { Clear(); }

// Needed after adding as well as deleting: an added token may stand as a literal in a text already
// parsed, and a deleted function may still be referred to by a slot.
void TdxHFFunctionLibrary::FunctionsChanged() { FCache->Texts.clear(); }

void TdxHFFunctionLibrary::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxHFFunctionLibrary*>(Source)) {
    // Without this check the Clear below would empty the source before it is read.
    if (source == this) return;
    // The functions are made anew from the classes of the source, in the same order, so each
    // library owns its own objects.
    Clear();
    for (int i = 0; i < source->Count(); ++i)
      Add(TdxHFFunctionClass(source->Functions(i)->ClassType()));
    return;
  }
  inherited::Assign(Source);
}

TdxHFFunction* TdxHFFunctionLibrary::Add(TdxHFFunctionClass FunctionClass) {
  // The smart pointer owns the function until the list has taken it; if adding throws, the
  // function is freed and not leaked.
  std::unique_ptr<TdxHFFunction> function = FunctionClass.Create();
  FItems->AddObject(function->TemplateString(), function.get());
  FunctionsChanged();
  return function.release();
}

void TdxHFFunctionLibrary::Delete(int Index) {
  // The pointer must be read before the entry goes, since afterwards the index means another entry
  // or none. The object itself is freed last, when neither the list nor a parsed text refers to
  // it.
  TObject* function = FItems->Objects(Index); // EStringListError out of range
  FItems->Delete(Index);
  FunctionsChanged();
  delete function;
}

void TdxHFFunctionLibrary::Clear() {
  while (FItems->Count() > 0) Delete(FItems->Count() - 1);
}

int TdxHFFunctionLibrary::Count() const { return FItems->Count(); }

TdxHFFunction* TdxHFFunctionLibrary::Functions(int Index) const {
  // The cast holds because Add is the only place that puts objects into the list.
  return static_cast<TdxHFFunction*>(FItems->Objects(Index));
}

int TdxHFFunctionLibrary::IndexOf(const AnsiString& Token) const { return FItems->IndexOf(Token); }

// A descendant of the class does not match. With several functions of the class, the first one is
// found.
int TdxHFFunctionLibrary::IndexOfClass(TdxHFFunctionClass FunctionClass) const {
  for (int i = 0; i < Count(); ++i)
    if (Functions(i)->ClassType() == FunctionClass.Class()) return i;
  return -1;
}

TdxHFFunction* TdxHFFunctionLibrary::FunctionByClass(TdxHFFunctionClass FunctionClass) const {
  int index = IndexOfClass(FunctionClass);
  // An absent class must be caught here, because the list raises an error for index -1.
  return index < 0 ? nullptr : Functions(index);
}

// The objects remain the library's: the receiver must not free them or use them after they are
// deleted from the library.
void TdxHFFunctionLibrary::GetFunctions(TStrings* Strings) const {
  TStringsUpdate guard(Strings);
  for (int i = 0; i < Count(); ++i) Strings->AddObject(FItems->Strings(i), Functions(i));
}

void TdxHFFunctionLibrary::Iterate(TdxHFFunctionIterateProc Proc, void* Data) {
  if (!Proc) return;
  for (int i = 0; i < Count(); ++i) Proc(Functions(i), Data);
}

// The scan of the text: the next "[" that is not the last character, the next "]" after it;
// "[]" and a bracketed part that is no token stay as they are and the scan goes on after the
// "]"; a token becomes a function slot.
const TdxHFFunctionLibrary::TParsedText& TdxHFFunctionLibrary::Parse(const AnsiString& Text) {
  auto found = FCache->Texts.find(Text);
  if (found != FCache->Texts.end()) return found->second;
  // Emptying the cache invalidates references returned earlier, so a caller may keep a result only
  // until the next Parse or change of functions.
  if (FCache->Texts.size() >= TParseCache::MaxTexts) FCache->Texts.clear();

  TParsedText parsed;
  size_t runStart = 0, at = 0;
  while (true) {
    size_t open = Text.find('[', at);
    if (open == AnsiString::npos || open + 1 >= Text.size()) break;
    size_t close = Text.find(']', open + 1);
    if (close == AnsiString::npos) break;
    // The scan moves on past the bracket in every case, while runStart moves only when a slot is
    // made. Skipped brackets thus end up in the next literal run.
    at = close + 1;
    if (close == open + 1) continue;
    AnsiString token = Text.substr(open, close - open + 1);
    int index = IndexOf(token);
    if (index < 0) continue;
    parsed.Parts.push_back({Text.substr(runStart, open - runStart), token, Functions(index)});
    runStart = at;
  }
  // The text after the last slot, possibly empty; with no slot at all it is the whole text.
  parsed.Parts.push_back({Text.substr(runStart), AnsiString(), nullptr});
  // Elements of an unordered_map keep their address when the table grows, so the reference
  // survives later insertions.
  return FCache->Texts.emplace(Text, std::move(parsed)).first->second;
}

AnsiString TdxHFFunctionLibrary::Format(const AnsiString& Text,
                                        const TdxHFFunctionFormatObject* FormatObject) {
  // This refers into the cache, so while the loop below runs a function must not change this
  // library or expand another text through it.
  const TParsedText& parsed = Parse(Text);
  // One part means no slot was found, so there is nothing to replace.
  if (parsed.Parts.size() == 1) return Text;
  AnsiString result;
  result.reserve(Text.size() + 32);
  for (const auto& part : parsed.Parts) {
    result += part.Literal;
    if (!part.Function) continue;
    AnsiString value = part.Function->DoFormat(part.Token, FormatObject);
    // An empty value adds no blanks either; the neighbouring literals then meet directly.
    if (value.empty()) continue;
    // The blanks are added whatever the literals contain: "-[X]-" with the value 7 becomes "- 7
    // -".
    result += ' ';
    result += value;
    result += ' ';
  }
  return result;
}

IMPLEMENT_CLASS_FACTORY(TdxStandardHFFunctionLibrary, TdxHFFunctionLibrary)

TdxStandardHFFunctionLibrary::TdxStandardHFFunctionLibrary() {
  // The order of these calls is the order in which GetFunctions and Iterate deliver the functions.
  Add(TdxHFFunctionClass::Of<TdxHFPageNumberFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFTotalPagesFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFPageOfPagesFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFDateTimeFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFDateFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFTimeFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFUserNameFunction>());
  Add(TdxHFFunctionClass::Of<TdxHFMachineNameFunction>());
}

// ---------------------------------------------------------------------------------------------
// Process-wide objects and lists

namespace {

struct TProcessObjects {
  std::unique_ptr<TdxHFFunctionLibrary> Library;
  std::unique_ptr<TdxHFFunctionFormatObject> FormatObject;
  std::unique_ptr<TStringList> DateFormats, TimeFormats, PageNumberFormats;
};

// The local static is constructed on the first call and destroyed at program exit, together with
// whatever the getters have created by then.
TProcessObjects& Objects() {
  static TProcessObjects objects;
  return objects;
}

// Clears what is left in front when the day name is cut from a long date: ", d. MMMM yyyy" becomes
// "d. MMMM yyyy".
AnsiString TrimLeadingBlanksCommasDots(const AnsiString& S) {
  size_t from = 0;
  while (from < S.size() && (S[from] == ' ' || S[from] == ',' || S[from] == '.')) ++from;
  return S.substr(from);
}

AnsiString KeepChars(const AnsiString& S, const AnsiString& Chars) {
  AnsiString result;
  for (char c : S)
    if (Chars.find(c) != AnsiString::npos) result += c;
  return result;
}

// The third argument of each query is the fallback picture or separator. The list mixes pictures
// derived from the user's locale with fixed ones.
void FillDateFormats(TStrings* List) {
  AnsiString shortDate = GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, "dd.MM.yyyy");
  AnsiString longDate = GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, "d MMMM yyyy");
  char separator = GetLocaleChar(LOCALE_USER_DEFAULT, LOCALE_SDATE, '.');

  List->Add(shortDate);
  AnsiString longWithDay = Trim(longDate);
  // The day name is added only if missing: "d MMMM yyyy" becomes "dddd, d MMMM yyyy".
  if (longWithDay.find("dddd") == AnsiString::npos) longWithDay = "dddd, " + longWithDay;
  List->Add(longWithDay);
  List->Add(TrimLeadingBlanksCommasDots(Trim(ReplaceSubStr(longDate, "dddd", ""))));
  AnsiString otherYear = shortDate;
  // Offers the other year length: "dd.MM.yyyy" gives "dd.MM.yy" and the reverse. The four-letter
  // form has to be tested first, because "yy" is also found inside "yyyy".
  if (otherYear.find("yyyy") != AnsiString::npos)
    otherYear = ReplaceSubStr(otherYear, "yyyy", "yy");
  else otherYear = ReplaceSubStr(otherYear, "yy", "yyyy");
  List->Add(otherYear);
  List->Add("yyyy-MM-dd");
  List->Add("d-MMM-yy");
  // Swaps the separator: a slash becomes a dot, anything else a slash, so "dd.MM.yyyy" gives
  // "dd/MM/yyyy".
  List->Add(ReplaceSubStr(shortDate, AnsiString(1, separator), separator == '/' ? "." : "/"));
  // Filtering drops the day and year letters, and the year is put back at the end: "dddd, d. MMMM
  // yyyy" is reduced to ", . MMMM ", then to "MMMM", and ends as "MMMM yyyy".
  List->Add(TrimLeadingBlanksCommasDots(Trim(KeepChars(longDate, " M:\\.,/"))) + " yyyy");
  List->Add("d MMMM yyyy");
  List->Add(TrimLeadingBlanksCommasDots(Trim(KeepChars(longDate, " M:\\"))) + " yy");
  List->Add("MMM-yy");
}

void FillTimeFormats(TStrings* List) {
  // The locale answers "0" for hours without a leading zero; any other answer selects two digits.
  bool leadingZero = GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_ITLZERO, "0") != "0";
  AnsiString h = leadingZero ? "hh" : "h";
  // In Windows time pictures a small h counts 12 hours and a capital H counts 24, so only the
  // small forms carry the tt marker.
  AnsiString upper = UpperCase(h);
  List->Add(h + ":mm tt");
  List->Add(h + ":mm:ss tt");
  List->Add(upper + ":mm");
  List->Add(upper + ":mm:ss");
}

// These are samples to show, not pictures to format with; there is one for each case of
// FormatPageNumber.
void FillPageNumberFormats(TStrings* List) {
  for (const char* f : {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...", "A, B, C, D, E, ...",
                        "i, ii, iii, iv, v, ...", "I, II, III, IV, V, ..."})
    List->Add(f);
}

// Filled once and then returned unchanged, so a later change of locale does not alter the list.
// The process keeps ownership; callers must not free it.
TStrings* LazyList(std::unique_ptr<TStringList>& List, void (*Fill)(TStrings*)) {
  if (!List) {
    List = std::make_unique<TStringList>();
    Fill(List.get());
  }
  return List.get();
}

} // namespace

TdxHFFunctionLibrary* GetStandardHFFunctionLibrary() {
  auto& objects = Objects();
  if (!objects.Library) objects.Library = std::make_unique<TdxStandardHFFunctionLibrary>();
  return objects.Library.get();
}

TdxHFFunctionFormatObject* GetHFFunctionFormatObject() {
  auto& objects = Objects();
  if (!objects.FormatObject) objects.FormatObject = std::make_unique<TdxHFFunctionFormatObject>();
  return objects.FormatObject.get();
}

// The result depends on the shared format object at this moment, so the page index, totals and
// date have to be set before the call.
AnsiString ExpandHFText(const AnsiString& Text) {
  return GetStandardHFFunctionLibrary()->Format(Text, GetHFFunctionFormatObject());
}

void GetStandardHFFunctions(TStrings* Strings) {
  GetStandardHFFunctionLibrary()->GetFunctions(Strings);
}

TStrings* GetDateFormats() { return LazyList(Objects().DateFormats, &FillDateFormats); }
TStrings* GetTimeFormats() { return LazyList(Objects().TimeFormats, &FillTimeFormats); }
TStrings* GetPageNumberFormats() {
  return LazyList(Objects().PageNumberFormats, &FillPageNumberFormats);
}

namespace {

// Adds one line per picture in the same order, with an empty line for a picture that fails, so
// positions keep matching. The two lists must be different objects, since Count is read on each
// pass and would grow with every Add.
void FormatList(TPictureFormatter Formatter, TStrings* Formats, TStrings* Strings,
                TDateTime DateTime) {
  TStringsUpdate guard(Strings);
  for (int i = 0; i < Formats->Count(); ++i)
    Strings->Add(FormatPicture(Formatter, Formats->Strings(i), DateTime));
}

} // namespace

void FormatDates(TStrings* Formats, TStrings* Strings, TDateTime DateTime) {
  FormatList(&GetDateFormat, Formats, Strings, DateTime);
}

void FormatTimes(TStrings* Formats, TStrings* Strings, TDateTime DateTime) {
  FormatList(&GetTimeFormat, Formats, Strings, DateTime);
}

void GetDefaultAutoHFTextEntries(TStrings* Strings) {
  TdxHFFunctionLibrary* library = GetStandardHFFunctionLibrary();
  // The standard library is shared and can be changed, so a function may be absent. Its token is
  // then empty, and the entries or pieces that need it are left out below.
  auto token = [&](TdxHFFunctionClass cls) -> AnsiString {
    TdxHFFunction* f = library->FunctionByClass(cls);
    return f ? f->TemplateString() : AnsiString();
  };
  AnsiString pageNumber = token(TdxHFFunctionClass::Of<TdxHFPageNumberFunction>());
  AnsiString pageOfPages = token(TdxHFFunctionClass::Of<TdxHFPageOfPagesFunction>());
  AnsiString date = token(TdxHFFunctionClass::Of<TdxHFDateFunction>());
  AnsiString dateTime = token(TdxHFFunctionClass::Of<TdxHFDateTimeFunction>());
  AnsiString userName = token(TdxHFFunctionClass::Of<TdxHFUserNameFunction>());
  AnsiString page = RemoveAccelChars(LoadResString(&sdxPage));
  // Appends the page and date pieces that are available: a head "X" with both tokens gives "X, ",
  // the page word and the page token, then ", " and the date token.
  auto pageAndDate = [&](const AnsiString& head) {
    AnsiString entry = head;
    if (!pageNumber.empty()) entry += ", " + page + " " + pageNumber;
    if (!date.empty()) entry += ", " + date;
    return entry;
  };

  TStringsUpdate guard(Strings);
  if (!pageNumber.empty()) Strings->Add(", -" + pageNumber + "- ,");
  if (!userName.empty()) Strings->Add(pageAndDate(userName));
  // This entry needs no token for its head, so it is added in every case.
  Strings->Add(pageAndDate(LoadResString(&sdxAutoTextConfidential)));
  // No blank is added between the resource text and the token here; Format puts one before the
  // value when the entry is expanded.
  if (!userName.empty()) Strings->Add(LoadResString(&sdxAutoTextCreatedBy) + userName);
  if (!dateTime.empty()) Strings->Add(LoadResString(&sdxAutoTextCreatedOn) + dateTime);
  if (!userName.empty()) Strings->Add(LoadResString(&sdxAutoTextPrintedBy) + userName);
  if (!dateTime.empty()) Strings->Add(LoadResString(&sdxAutoTextPrintedOn) + dateTime);
  if (!dateTime.empty()) Strings->Add(LoadResString(&sdxAutoTextLastPrinted) + dateTime);
  if (!pageOfPages.empty()) Strings->Add(page + " " + pageOfPages);
}
