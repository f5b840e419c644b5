/*
 * Checks how header and footer text with bracketed tokens is expanded for a printed page. In the
 * fixture tests a format object holds the page numbers, date, formats and names, and the library's
 * Format call looks up the tokens in the text and puts those values in their place. The plain
 * tests cover the function objects themselves, the library's order and lookups, the format lists
 * and the default auto text entries. The last test expands through the process-wide format object,
 * whose values stay set from one test to the next.
 */
#include "printing/engine/dxHFFunctions.h"

#include <gtest/gtest.h>

#include "platform/rtl/Locale.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// 2026-12-19 14:05:09, the moment every case prints at.
TDateTime PrintMoment() { return EncodeDate(2026, 12, 19) + EncodeTime(14, 5, 9, 0); }

// The test framework builds a new fixture for each test, so a value or library change made in one
// test does not reach the next. A test that sets nothing itself prints page 3 of 12 at 14:05 as
// "operator".
struct TdxHFFixture : ::testing::Test {
  TdxStandardHFFunctionLibrary Library;
  TdxHFFunctionFormatObject Format;
  void SetUp() override {
    Format.SetCurrentDate(PrintMoment());
    Format.SetDateFormat("d MMMM yyyy");
    Format.SetTimeFormat("HH:mm");
    Format.SetUserName("operator");
    Format.SetMachineName("console-2");
    Format.SetPageIndex(3);
    Format.SetTotalPages(12);
  }
};

// A replaced token brings one space on each side, so "Page [Page #] of" becomes "Page  3  of" with
// doubled spaces. A token reaches from an opening bracket to the next closing one: in "[a[Page #]"
// that is "a[Page #", which is unknown, so the whole text stays. Letters repeat after z: 26 is z,
// 27 aa and 28 bb.
TEST_F(TdxHFFixture, ExpansionTable) {
  const struct {
    const char* Name;
    const char* Text;
    int StartPage, Page, Total;
    TdxPageNumberFormat PageFormat;
    const char* Expected;
  } cases[] = {
      {"page of total", "Page [Page #] of [Total Pages]", 1, 3, 12, pnfNumeral, "Page  3  of  12 "},
      {"token case ignored", "[page #]", 1, 3, 12, pnfNumeral, " 3 "},
      {"unknown token stays", "a [x] b", 1, 3, 12, pnfNumeral, "a [x] b"},
      {"empty brackets stay", "[][Page #]", 1, 3, 12, pnfNumeral, "[] 3 "},
      {"unclosed bracket", "Page [Page #", 1, 3, 12, pnfNumeral, "Page [Page #"},
      {"bracket at the end", "Page [", 1, 3, 12, pnfNumeral, "Page ["},
      {"nested opening", "[a[Page #]", 1, 3, 12, pnfNumeral, "[a[Page #]"},
      {"start page 5", "[Page #]", 5, 1, 12, pnfNumeral, " 5 "},
      {"start page 5 upper roman", "[Page #]", 5, 1, 12, pnfUpperRoman, " V "},
      {"page 28 letters", "[Page #]", 1, 28, 30, pnfChars, " bb "},
      {"total in roman", "[Total Pages]", 1, 1, 14, pnfRoman, " xiv "},
      {"page of pages", "[Page # of Pages #]", 1, 3, 12, pnfNumeral, " 3 Of 12 "},
      {"user and machine", "[User Name]@[Machine Name]", 1, 3, 12, pnfNumeral,
       " operator @ console-2 "},
      {"no tokens", "Plain %s %d text", 1, 3, 12, pnfNumeral, "Plain %s %d text"},
      {"value holding a token", "[User Name]", 1, 3, 12, pnfNumeral, " [Page #] "},
  };
  // The rows share one format object, so each sets every value that differs between rows;
  // otherwise the roman format of one row would carry over to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The printed number is start page + page - 1: start 5 with page 1 gives 5, and start 1 with
    // page 28 gives 28.
    Format.SetStartPageIndex(c.StartPage);
    Format.SetPageIndex(c.Page);
    Format.SetTotalPages(c.Total);
    Format.SetPageNumberFormat(c.PageFormat);
    // The row is picked by its text, through std::string, because comparing two char pointers
    // would compare addresses. A user name that reads "[Page #]" must come out as it stands, not
    // be expanded again.
    Format.SetUserName(std::string(c.Name) == "value holding a token" ? "[Page #]" : "operator");
    EXPECT_EQ(Library.Format(c.Text, &Format), c.Expected);
    // The parsed text is kept; a second expansion gives the same.
    EXPECT_EQ(Library.Format(c.Text, &Format), c.Expected);
  }
}

TEST_F(TdxHFFixture, DatesAndTimesInBothLocales) {
  const struct {
    LCID Locale;
    const char* DateFormat;
    const char* TimeFormat;
    const char* Expected;
  } cases[] = {
      {LANG_TURKISH_TR, "d MMMM yyyy", "HH:mm", "Printed  19 Aralık 2026 14:05 "},
      {LANG_ENGLISH_US, "d MMMM yyyy", "HH:mm", "Printed  19 December 2026 14:05 "},
      {LANG_ENGLISH_US, "MM/dd/yy", "h:mm tt", "Printed  12/19/26 2:05 PM "},
      {LANG_TURKISH_TR, "dd.MM.yyyy", "h:mm tt", "Printed  19.12.2026 2:05 ÖS "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    // Month names and the AM/PM marker come from the locale, so the scope has to be open before
    // Format runs. It ends with its row, before the next one opens.
    LocaleScope locale(c.Locale);
    Format.SetDateFormat(c.DateFormat);
    Format.SetTimeFormat(c.TimeFormat);
    // The library's text is in code page 1254 while the literals here are UTF-8. Without the
    // conversion the "ı" of Aralık and the "Ö" of ÖS would not match.
    EXPECT_EQ(Cp1254ToUtf8(Library.Format("Printed [Date & Time Printed]", &Format)), c.Expected);
  }
}

// Each setter is called between two expansions of a token already expanded or of its neighbour, so
// a date or time string kept from earlier values would show up here.
TEST_F(TdxHFFixture, CachedDateFollowsTheValues) {
  LocaleScope locale(LANG_ENGLISH_US);
  EXPECT_EQ(Library.Format("[Date Printed]", &Format), " 19 December 2026 ");
  Format.SetDateFormat("yyyy-MM-dd");
  EXPECT_EQ(Library.Format("[Date Printed]", &Format), " 2026-12-19 ");
  // Adding 1 to a TDateTime moves it one day and keeps the time, hence 20 December here and still
  // 14:05:09 below.
  Format.SetCurrentDate(PrintMoment() + 1);
  EXPECT_EQ(Library.Format("[Date Printed]", &Format), " 2026-12-20 ");
  Format.SetTimeFormat("HH:mm:ss");
  EXPECT_EQ(Library.Format("[Time Printed]", &Format), " 14:05:09 ");
}

// With no format object a known token stands in for its own value: it keeps its spelling but still
// gets the surrounding spaces, unlike an unknown token.
TEST_F(TdxHFFixture, WithoutFormatObjectTheTokenStays) {
  EXPECT_EQ(Library.Format("Page [Page #] of [total pages]", nullptr),
            "Page  [Page #]  of  [total pages] ");
}

// An empty value takes the surrounding spaces away too, so the letters close up to "abc".
TEST_F(TdxHFFixture, EmptyValueDropsTheToken) {
  Format.SetUserName("");
  Format.SetPageNumberFormat(pnfRoman);
  Format.SetPageIndex(4000); // no Roman numeral
  EXPECT_EQ(Library.Format("a[User Name]b[Page #]c", &Format), "abc");
}

TEST_F(TdxHFFixture, LibraryChangesDropParsedTexts) {
  EXPECT_EQ(Library.Format("[User Name]", &Format), " operator ");
  // The expansion before this has left a parsed text behind. If deleting the function did not drop
  // it, the next call would still find the user name.
  Library.Delete(Library.IndexOfClass(TdxHFFunctionClass::Of<TdxHFUserNameFunction>()));
  EXPECT_EQ(Library.Format("[User Name]", &Format), "[User Name]");
  Library.Add(TdxHFFunctionClass::Of<TdxHFUserNameFunction>());
  EXPECT_EQ(Library.Format("[User Name]", &Format), " operator ");
}

// A missing bracket is added at its own end only, and an empty string stays empty instead of
// turning into "[]".
TEST(dxHFFunctionTest, TemplateStringGetsItsBrackets) {
  TdxHFFunction f;
  const struct {
    const char* Set;
    const char* Stored;
  } cases[] = {{"Page #", "[Page #]"},
               {"[Page #", "[Page #]"},
               {"Page #]", "[Page #]"},
               {"[Page #]", "[Page #]"},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Set);
    f.SetTemplateString(c.Set);
    EXPECT_EQ(f.TemplateString(), c.Stored);
  }
}

TEST(dxHFFunctionTest, StandardLibraryOrderCategoriesAndNames) {
  TdxStandardHFFunctionLibrary library;
  const struct {
    const char* Token;
    const char* Name;
    TClass Category;
  } expected[] = {
      {"[Page #]", "Page Number", TdxHFFunctionPagesCategory::StaticClass()},
      {"[Total Pages]", "Total Pages", TdxHFFunctionPagesCategory::StaticClass()},
      {"[Page # of Pages #]", "Page # of Pages #", TdxHFFunctionPagesCategory::StaticClass()},
      {"[Date & Time Printed]", "Date and Time", TdxHFFunctionDateTimeCategory::StaticClass()},
      {"[Date Printed]", "Date", TdxHFFunctionDateTimeCategory::StaticClass()},
      {"[Time Printed]", "Time", TdxHFFunctionDateTimeCategory::StaticClass()},
      {"[User Name]", "User Name", TdxHFFunctionAuthenticationCategory::StaticClass()},
      {"[Machine Name]", "Machine Name", TdxHFFunctionAuthenticationCategory::StaticClass()},
  };
  // Stops the test here on a wrong count, since the loop below indexes up to 7.
  ASSERT_EQ(library.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].Token);
    EXPECT_EQ(library.Functions(i)->TemplateString(), expected[i].Token);
    EXPECT_EQ(library.Functions(i)->GetName(), expected[i].Name);
    EXPECT_EQ(library.Functions(i)->GetCategory().Class(), expected[i].Category);
    // Tokens compare as the string list does, by the locale: in Turkish "I" is not the
    // capital of "i", so the case-blind check uses the lower-case form.
    EXPECT_EQ(library.IndexOf(LowerCase(expected[i].Token)), i);
  }
  // The lookup wants the exact class, and -1 means that no function of that class is in the
  // library.
  EXPECT_EQ(library.IndexOfClass(TdxHFFunctionClass::Of<TdxHFFunction>()), -1);
  EXPECT_EQ(library.FunctionByClass(TdxHFFunctionClass::Of<TdxHFDateFunction>()),
            library.Functions(4));

  TdxHFFunctionLibrary copy;
  copy.Assign(&library);
  ASSERT_EQ(copy.Count(), 8);
  // The copy is compared by class, not by pointer: it must hold the same kinds of function in the
  // same order.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(copy.Functions(i)->ClassType(), library.Functions(i)->ClassType());

  TStringList strings;
  copy.GetFunctions(&strings);
  EXPECT_EQ(strings.Count(), 8);
  EXPECT_EQ(strings.Objects(2), copy.Functions(2));
}

// The names depend on the machine and account running the test, so they are checked just for being
// there.
TEST(dxHFFunctionTest, FormatObjectStartsWithTheSystemNames) {
  TdxHFFunctionFormatObject format;
  EXPECT_FALSE(format.UserName().empty());
  EXPECT_FALSE(format.MachineName().empty());
}

TEST(dxHFFunctionTest, FormatListsInBothLocales) {
  // The lists are built once per process; their contents follow the locale of first use, so
  // the rules are checked on the Turkish locale's pictures by formatting them.
  TStrings* pages = GetPageNumberFormats();
  ASSERT_EQ(pages->Count(), 5);
  EXPECT_EQ(pages->Strings(3), "i, ii, iii, iv, v, ...");
  EXPECT_EQ(GetTimeFormats()->Count(), 4);
  TStrings* dates = GetDateFormats();
  ASSERT_EQ(dates->Count(), 11);
  EXPECT_EQ(dates->Strings(4), "yyyy-MM-dd");
  EXPECT_EQ(dates->Strings(8), "d MMMM yyyy");

  LocaleScope locale(LANG_ENGLISH_US);
  TStringList formats, out;
  formats.Add("yyyy-MM-dd");
  formats.Add("d-MMM-yy");
  FormatDates(&formats, &out, PrintMoment());
  // CommaText puts the list on one line; none of these values holds a blank or comma, so no quotes
  // appear.
  EXPECT_EQ(out.CommaText(), "2026-12-19,19-Dec-26");
  out.Clear();
  formats.Clear();
  formats.Add("HH:mm");
  FormatTimes(&formats, &out, PrintMoment());
  EXPECT_EQ(out.CommaText(), "14:05");
}

TEST(dxHFFunctionTest, DefaultAutoTextEntries) {
  TStringList entries;
  GetDefaultAutoHFTextEntries(&entries);
  ASSERT_EQ(entries.Count(), 9);
  // The commas split an entry into left, centre and right parts, so this one has a centre part and
  // leaves both sides empty.
  EXPECT_EQ(entries.Strings(0), ", -[Page #]- ,");
  EXPECT_EQ(entries.Strings(1), "[User Name], Page [Page #], [Date Printed]");
  EXPECT_EQ(entries.Strings(2), "Confidential, Page [Page #], [Date Printed]");
  EXPECT_EQ(entries.Strings(4), "Created On [Date & Time Printed]");
  EXPECT_EQ(entries.Strings(8), "Page [Page # of Pages #]");
}

TEST(dxHFFunctionTest, ProcessWideExpansion) {
  // The object is shared by the whole process, so the values the token needs are set here rather
  // than taken from an earlier test.
  TdxHFFunctionFormatObject* format = GetHFFunctionFormatObject();
  format->SetPageIndex(2);
  format->SetStartPageIndex(1);
  format->SetTotalPages(2);
  format->SetPageNumberFormat(pnfNumeral);
  EXPECT_EQ(ExpandHFText("[Page # of Pages #]"), " 2 Of 2 ");
  TStringList strings;
  GetStandardHFFunctions(&strings);
  EXPECT_EQ(strings.Count(), 8);
}

} // namespace
