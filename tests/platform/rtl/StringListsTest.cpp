/*
 * Checks how TStringList parses and writes text, orders and compares strings, reports changes, and
 * moves through files and streams. Most cases feed text in through a setter, copy the whole list
 * out with Items and compare it with a literal vector, so count and order are checked together.
 * Table cases start from a fresh list on each pass. The longer tests carry one list from step to
 * step, so their later expectations depend on the earlier edits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<AnsiString> Items(TStrings& S) {
  std::vector<AnsiString> v;
  for (int i = 0; i < S.Count(); ++i) v.push_back(S[i]);
  return v;
}

// Counts the change notifications of a list.
struct TChangeCounter : TObject {
  // Both counts run from the moment of Attach and are not reset, so expectations are running
  // totals.
  int Changing = 0, Changed = 0;
  void OnChanging(TObject*) { ++Changing; }
  void OnChanged(TObject*) { ++Changed; }
  void Attach(TStringList& L) {
    L.SetOnChanging(MakeEvent<&TChangeCounter::OnChanging>(this));
    L.SetOnChange(MakeEvent<&TChangeCounter::OnChanged>(this));
  }
};

} // namespace

// A break ends a line rather than separating two: "a\r\nb\r\n" gives two items, not three. Text
// likewise writes a break after the last item.
TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
  struct Case {
    const char* Name;
    // Not a char pointer, because the NUL case carries seven bytes with an explicit length; a
    // pointer would lose everything after the NUL before SetText saw it.
    AnsiString In;
    std::vector<AnsiString> Lines;
  } cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf and cr", "a\nb\rc", {"a", "b", "c"}},
      {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
      {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
      {"empty", "", {}},
      {"stops at NUL", AnsiString("a\nb\0c\nd", 7), {"a", "b"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringList l;
    l.SetText(c.In);
    EXPECT_EQ(Items(l), c.Lines);
  }
  TStringList l;
  l.SetText("x\ny");
  EXPECT_EQ(l.Text(), "x\r\ny\r\n");
}

// Outside quotes both commas and blanks separate, but a run of blanks around a comma adds no empty
// item, while two adjacent commas do. On output, an item holding a blank, comma or quote is
// quoted; a lone empty string becomes a quote pair, though the empty item in "a,,b" needs none.
TEST(StringList, CommaTextQuotesAndSplitsLikeTheClassLibrary) {
  struct Case {
    const char* Name;
    AnsiString In;
    std::vector<AnsiString> Items;
    AnsiString Out; // CommaText of the result
  } cases[] = {
      {"plain", "a,b,c", {"a", "b", "c"}, "a,b,c"},
      {"blank separates", "a b,c", {"a", "b", "c"}, "a,b,c"},
      {"quoted keeps blanks", "\"a b\",c", {"a b", "c"}, "\"a b\",c"},
      {"doubled quote", "\"say \"\"hi\"\"\"", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {"empty between commas", "a,,b", {"a", "", "b"}, "a,,b"},
      {"trailing comma", "a,", {"a", ""}, "a,"},
      {"leading blanks", "  a ,  b", {"a", "b"}, "a,b"},
      {"unclosed quote runs to end", "\"ab,c", {"ab,c"}, "\"ab,c\""},
      {"comma inside is quoted", "\"x,y\"", {"x,y"}, "\"x,y\""},
      {"single empty string", "\"\"", {""}, "\"\""},
      {"Turkish letters plain", "Sayaç,Ölçüm"_a, {"Sayaç"_a, "Ölçüm"_a}, "Sayaç,Ölçüm"_a},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringList l;
    l.SetCommaText(c.In);
    EXPECT_EQ(Items(l), c.Items);
    EXPECT_EQ(l.CommaText(), c.Out);
  }
}

TEST(StringList, DelimitedTextUsesDelimiterAndQuoteChar) {
  TStringList l;
  l.SetDelimiter(';');
  l.SetQuoteChar('\'');
  l.SetDelimitedText("a;'b;c';'it''s'");
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"a", "b;c", "it's"}));
  EXPECT_EQ(l.DelimitedText(), "a;'b;c';'it''s'");
  // Neither ; nor ' is special to CommaText, so items quoted in DelimitedText appear bare here.
  EXPECT_EQ(l.CommaText(), "a,b;c,it's") << "CommaText ignores Delimiter and QuoteChar";
  EXPECT_EQ(l.Delimiter(), ';');
}

TEST(StringList, SortedListsFollowTheDuplicatesRule) {
  struct Case {
    TDuplicates Dup;
    std::vector<AnsiString> Items;
    bool Raises;
  } cases[] = {
      {dupIgnore, {"apple", "Banana", "cherry"}, false},
      // the new equal string goes before the old one, as the binary search puts it
      {dupAccept, {"apple", "banana", "Banana", "cherry"}, false},
      {dupError, {"apple", "Banana", "cherry"}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.Dup));
    TStringList l;
    l.SetDuplicates(c.Dup);
    l.SetSorted(true);
    // Added in reverse order, so a list that merely appended would fail the comparison below.
    for (const char* s : {"cherry", "Banana", "apple"}) l.Add(s);
    if (c.Raises) EXPECT_THROW(l.Add("banana"), EStringListError);
    else l.Add("banana"); // equal to "Banana" when letter case is ignored
    EXPECT_EQ(Items(l), c.Items);
    int index;
    EXPECT_TRUE(l.Find("BANANA", index));
    EXPECT_EQ(index, 1) << "Find gives the first match";
    EXPECT_FALSE(l.Find("blueberry", index));
    // On a miss, Find returns the insertion point: "blueberry" belongs before "cherry", at 2, or
    // at 3 when both bananas were kept.
    EXPECT_EQ(index, c.Dup == dupAccept ? 3 : 2);
  }
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  // In a sorted list the order fixes each position, so writing at a chosen index is refused, even
  // at index 0 where "a" would belong.
  EXPECT_THROW(l.Insert(0, "a"), EStringListError);
  EXPECT_THROW(l.SetStrings(0, "a"), EStringListError);
}

TEST(StringList, CaseSensitivityUsesTurkishLetterRules) {
  TStringList l;
  l.Add("İSTANBUL"_a);
  l.Add("ılık"_a);
  // Plain ASCII folding pairs i with I, and both of these lookups would then miss.
  EXPECT_EQ(l.IndexOf("istanbul"_a), 0) << "İ and i are one letter ignoring case";
  EXPECT_EQ(l.IndexOf("ILIK"_a), 1) << "ı and I are one letter ignoring case";
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("istanbul"_a), -1);
  l.SetCaseSensitive(false);
  // Sorting by the Windows-1254 collation, not by byte value: Ç sorts next to C.
  l.Clear();
  for (auto s : {"Dere"_a, "Çay"_a, "Cam"_a, "Bal"_a}) l.Add(s);
  l.Sort();
  // By byte value Ç (0xC7) would put "Çay" last, after "Dere".
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"Bal"_a, "Cam"_a, "Çay"_a, "Dere"_a}));
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.SetText("Port=COM1\nBaudRate=9600\nnovalue\nEmpty=");
  EXPECT_EQ(l.Values("port"), "COM1");
  EXPECT_EQ(l.Values("missing"), "");
  EXPECT_EQ(l.Names(1), "BaudRate");
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.ValueFromIndex(0), "COM1");
  EXPECT_EQ(l.IndexOfName("empty"), 3);
  // SetValues replaces an existing entry in place and appends a new name at the end. "Empty="
  // survives because it came in through SetText, not through SetValues with an empty value.
  l.SetValues("BaudRate", "115200");
  l.SetValues("Parity", "None");
  l.SetValues("Port", ""); // an empty value deletes the entry
  EXPECT_EQ(Items(l),
            (std::vector<AnsiString>{"BaudRate=115200", "novalue", "Empty=", "Parity=None"}));
}

TEST(StringList, UpdatesNotifyOnceAndObjectsTravelWithTheirStrings) {
  TChangeCounter counter;
  TStringList l;
  counter.Attach(l);
  l.Add("x");
  EXPECT_EQ(counter.Changed, 1);
  EXPECT_EQ(counter.Changing, 1);
  {
    TStringsUpdate update(&l);
    // Only the end of the outermost update notifies, so the seven edits in this block add one to
    // each counter.
    TStringsUpdate nested(&l);
    for (int i = 0; i < 5; ++i) l.Add("y");
    l.Delete(0);
    l.SetText("a\nb\nc");
  }
  EXPECT_EQ(counter.Changed, 2);
  EXPECT_EQ(counter.Changing, 2);
  // An exception in the middle of an update does not leave notifications switched off.
  try {
    TStringsUpdate update(&l);
    l.Delete(99);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (99)");
  }
  EXPECT_EQ(l.UpdateCount(), 0);
  l.Add("d");
  // Unwinding out of the failed Delete ended its update and raised the count to 3; this Add makes
  // it 4.
  EXPECT_EQ(counter.Changed, 4);

  TObject o1, o2;
  l.SetObjects(0, &o1);
  l.SetObjects(2, &o2);
  // Objects follow their strings: Move turns a b c d into b c a d, and Exchange then swaps b and
  // a, giving a c b d with o1 still on "a" and o2 on "c".
  l.Move(0, 2);
  l.Exchange(0, 2);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"a", "c", "b", "d"}));
  EXPECT_EQ(l.Objects(0), &o1);
  EXPECT_EQ(l.Objects(1), &o2);
  EXPECT_EQ(l.IndexOfObject(&o2), 1);

  TStringList copy;
  copy.Add("old");
  copy.Assign(&l);
  EXPECT_TRUE(copy.Equals(&l));
  EXPECT_EQ(copy.Objects(0), &o1);
  copy.AddStrings(&l);
  // AddStrings appends without dropping equal strings, since this list is not sorted: 4 + 4.
  EXPECT_EQ(copy.Count(), 8);
}

TEST(StringList, CustomSortAndFilesRoundTrip) {
  TempDir dir;
  TStringList l;
  l.SetText("10\n9\n100");
  // The comparer receives indexes into the list, not strings. Comparing as text would give 10,
  // 100, 9.
  l.CustomSort([](TStringList* L, int a, int b) {
    return std::stoi(L->Strings(a)) - std::stoi(L->Strings(b));
  });
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"9", "10", "100"}));
  l.SaveToFile(dir.File("l.txt"));
  EXPECT_EQ(ReadFileBytes(dir.File("l.txt")), "9\r\n10\r\n100\r\n");
  TStringList back;
  back.LoadFromFile(dir.File("l.txt"));
  EXPECT_TRUE(back.Equals(&l));
  TStringStream s("p\nq");
  // Position 2 is just past "p\n", so only "q" is left to read.
  s.SetPosition(2);
  back.LoadFromStream(&s);
  EXPECT_EQ(Items(back), std::vector<AnsiString>{"q"}) << "reads from the stream's position";
  EXPECT_THROW(back.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(back.Count(), 1) << "a failed load keeps the list";
}
