#pragma once
// Header and footer functions: tokens in square brackets such as [Page #] that page headers,
// page footers and report titles carry, replaced at print time by the page number, the page
// count, the date and time printed, the user name or the machine name.
//
// A function object serves one token; a function library maps tokens (compared without regard
// to case) to functions and expands a text. One standard library with the eight functions and
// one format object (the values of the page being printed, filled by the component printer and
// the renderer) exist for the process: GetStandardHFFunctionLibrary, GetHFFunctionFormatObject.
//
// Expansion parses a text once into literal runs and function slots and keeps the parsed form
// (per library, dropped when the library's functions change), so expanding the same header on
// every page does not scan it again. A value is inserted with one blank on each side; the
// inserted value is never scanned for tokens. Texts are data only: nothing here uses a header
// text as a format string.
//
// Everything runs on the GUI thread.

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "printing/engine/dxPSGlbl.h"

class TStrings;
class TStringList;

// The values of the page being printed.
class TdxHFFunctionFormatObject : public TObject {
  DECLARE_CLASS(TdxHFFunctionFormatObject, TObject)
public:
  // UserName and MachineName start as the system's user and computer names.
  TdxHFFunctionFormatObject();

  int PageIndex() const { return FPageIndex; } // the current page, 1-based
  void SetPageIndex(int Value) { FPageIndex = Value; }
  int StartPageIndex() const { return FStartPageIndex; } // the number of the first page
  void SetStartPageIndex(int Value) { FStartPageIndex = Value; }
  int TotalPages() const { return FTotalPages; }
  void SetTotalPages(int Value) { FTotalPages = Value; }
  TdxPageNumberFormat PageNumberFormat() const { return FPageNumberFormat; }
  void SetPageNumberFormat(TdxPageNumberFormat Value) { FPageNumberFormat = Value; }
  // Windows date and time pictures ("dd.MM.yyyy", "HH:mm").
  const AnsiString& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const AnsiString& Value);
  const AnsiString& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const AnsiString& Value);
  TDateTime CurrentDate() const { return FCurrentDate; }
  void SetCurrentDate(TDateTime Value);
  const AnsiString& UserName() const { return FUserName; }
  void SetUserName(const AnsiString& Value) { FUserName = Value; }
  const AnsiString& MachineName() const { return FMachineName; }
  void SetMachineName(const AnsiString& Value) { FMachineName = Value; }

  // The page number N = StartPageIndex + PageIndex - 1 and the last page's number, in the
  // page-number format.
  AnsiString FormattedPageNumber() const;
  AnsiString FormattedTotalPages() const;
  // CurrentDate in DateFormat and TimeFormat (the thread locale's names). Each is formatted
  // once per date and picture: a print job asks for the same value on every page.
  const AnsiString& FormattedDate() const;
  const AnsiString& FormattedTime() const;

private:
  // The cached texts belong to the thread locale they were made in.
  void DropTextsOfOtherLocale() const;

  int FPageIndex = 1;
  int FStartPageIndex = 1;
  int FTotalPages = 0;
  TdxPageNumberFormat FPageNumberFormat = pnfNumeral;
  AnsiString FDateFormat;
  AnsiString FTimeFormat;
  TDateTime FCurrentDate = 0;
  AnsiString FUserName;
  AnsiString FMachineName;
  mutable AnsiString FDateText, FTimeText;
  mutable bool FDateValid = false, FTimeValid = false;
  mutable DWORD FCacheLocale = 0; // the thread locale the cached texts were made in
};

// Number N in a page-number format.
AnsiString FormatPageNumber(int Number, TdxPageNumberFormat Format);

// The categories that group functions in the dialogs; used only as class references.
class TdxHFFunctionUnknownCategory : public TObject {
  DECLARE_CLASS(TdxHFFunctionUnknownCategory, TObject)
};
class TdxHFFunctionDateTimeCategory : public TdxHFFunctionUnknownCategory {
  DECLARE_CLASS(TdxHFFunctionDateTimeCategory, TdxHFFunctionUnknownCategory)
};
class TdxHFFunctionPagesCategory : public TdxHFFunctionUnknownCategory {
  DECLARE_CLASS(TdxHFFunctionPagesCategory, TdxHFFunctionUnknownCategory)
};
class TdxHFFunctionAuthenticationCategory : public TdxHFFunctionUnknownCategory {
  DECLARE_CLASS(TdxHFFunctionAuthenticationCategory, TdxHFFunctionUnknownCategory)
};
using TdxHFFunctionCategoryClass = TClassRef<TdxHFFunctionUnknownCategory>;

class TdxHFFunction : public TPersistent {
  DECLARE_CLASS(TdxHFFunction, TPersistent)
public:
  TdxHFFunction() = default;

  void Assign(TPersistent* Source) override;

  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  // The token, brackets included: a text without them gets them ("Page #" -> "[Page #]").
  const AnsiString& TemplateString() const { return FTemplateString; }
  void SetTemplateString(const AnsiString& Value);

  // The token when there is no format object, else GetValue.
  virtual AnsiString DoFormat(const AnsiString& Token, const TdxHFFunctionFormatObject* Format);
  // The class's category and name (class data: the same for every instance of a class).
  virtual TdxHFFunctionCategoryClass GetCategory() const;
  virtual AnsiString GetName() const;

protected:
  virtual AnsiString GetValue(const AnsiString& Token, const TdxHFFunctionFormatObject* Format);

private:
  AnsiString FHint;
  AnsiString FTemplateString;
};
using TdxHFFunctionClass = TClassRef<TdxHFFunction>;

// The intermediate classes only set the category.
class TdxHFPagesFunctions : public TdxHFFunction {
  DECLARE_CLASS(TdxHFPagesFunctions, TdxHFFunction)
public:
  TdxHFFunctionCategoryClass GetCategory() const override;
};
class TdxHFDateTimeFunctions : public TdxHFFunction {
  DECLARE_CLASS(TdxHFDateTimeFunctions, TdxHFFunction)
public:
  TdxHFFunctionCategoryClass GetCategory() const override;
};
class TdxHFAuthenticationFunctions : public TdxHFFunction {
  DECLARE_CLASS(TdxHFAuthenticationFunctions, TdxHFFunction)
public:
  TdxHFFunctionCategoryClass GetCategory() const override;
};

#define DX_HF_FUNCTION(Cls, ParentCls)                                                             \
  class Cls : public ParentCls {                                                                   \
    DECLARE_CLASS(Cls, ParentCls)                                                                  \
  public:                                                                                          \
    Cls();                                                                                         \
    AnsiString GetName() const override;                                                           \
                                                                                                   \
  protected:                                                                                       \
    AnsiString GetValue(const AnsiString& Token,                                                   \
                        const TdxHFFunctionFormatObject* Format) override;                         \
  };

DX_HF_FUNCTION(TdxHFPageNumberFunction, TdxHFPagesFunctions)
DX_HF_FUNCTION(TdxHFTotalPagesFunction, TdxHFPagesFunctions)
DX_HF_FUNCTION(TdxHFPageOfPagesFunction, TdxHFPagesFunctions)
DX_HF_FUNCTION(TdxHFDateTimeFunction, TdxHFDateTimeFunctions)
DX_HF_FUNCTION(TdxHFDateFunction, TdxHFDateTimeFunctions)
DX_HF_FUNCTION(TdxHFTimeFunction, TdxHFDateTimeFunctions)
DX_HF_FUNCTION(TdxHFUserNameFunction, TdxHFAuthenticationFunctions)
DX_HF_FUNCTION(TdxHFMachineNameFunction, TdxHFAuthenticationFunctions)
#undef DX_HF_FUNCTION

using TdxHFFunctionIterateProc = void (*)(TdxHFFunction* Function, void* Data);

class TdxHFFunctionLibrary : public TPersistent {
  DECLARE_CLASS(TdxHFFunctionLibrary, TPersistent)
public:
  TdxHFFunctionLibrary();
  ~TdxHFFunctionLibrary() override;

  void Assign(TPersistent* Source) override;

  // A function of the class made through its virtual constructor, appended under its token.
  TdxHFFunction* Add(TdxHFFunctionClass FunctionClass);
  void Delete(int Index);
  void Clear(); // from the last function to the first
  int Count() const;
  TdxHFFunction* Functions(int Index) const;
  // The index of the token (ignoring case); -1 when absent.
  int IndexOf(const AnsiString& Token) const;
  // Exact class; -1 or null when absent.
  int IndexOfClass(TdxHFFunctionClass FunctionClass) const;
  TdxHFFunction* FunctionByClass(TdxHFFunctionClass FunctionClass) const;
  // Adds each function's token with the function as object, inside one update of Strings.
  void GetFunctions(TStrings* Strings) const;

  virtual void Iterate(TdxHFFunctionIterateProc Proc, void* Data);
  // Text with every known token expanded (see the header comment).
  virtual AnsiString Format(const AnsiString& Text, const TdxHFFunctionFormatObject* FormatObject);

private:
  struct TParsedText;
  const TParsedText& Parse(const AnsiString& Text);
  void FunctionsChanged();

  std::unique_ptr<TStringList> FItems; // token -> function (owned)
  struct TParseCache;
  std::unique_ptr<TParseCache> FCache;
};

class TdxStandardHFFunctionLibrary : public TdxHFFunctionLibrary {
  DECLARE_CLASS(TdxStandardHFFunctionLibrary, TdxHFFunctionLibrary)
public:
  // The eight functions: page number, total pages, page of pages, date and time, date, time,
  // user name, machine name.
  TdxStandardHFFunctionLibrary();
};

// The process-wide standard library and format object; created on first use, freed at exit.
TdxHFFunctionLibrary* GetStandardHFFunctionLibrary();
TdxHFFunctionFormatObject* GetHFFunctionFormatObject();

// Text expanded by the standard library with the process-wide format object.
AnsiString ExpandHFText(const AnsiString& Text);
void GetStandardHFFunctions(TStrings* Strings);

// Lists the dialogs offer, each built on first use from the thread locale.
TStrings* GetDateFormats();
TStrings* GetTimeFormats();
TStrings* GetPageNumberFormats();
// Adds DateTime formatted with each picture of Formats (the date-time dialog's previews).
void FormatDates(TStrings* Formats, TStrings* Strings, TDateTime DateTime);
void FormatTimes(TStrings* Formats, TStrings* Strings, TDateTime DateTime);
// The auto-text entries a new style manager starts with.
void GetDefaultAutoHFTextEntries(TStrings* Strings);
