// The text layer: case folding, the paste under a maximum length, the window-text buffer, the
// text properties' values and validation, and the lookup data's search, navigation and item
// choice over small item lists.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

// The shared test classes are defined here, once for the suite.
IMPLEMENT_CLASS_FACTORY(TStyledProperties, TcxTextEditProperties)
IMPLEMENT_CLASS_FACTORY(TStyledTextEdit, TcxCustomTextEdit)
IMPLEMENT_CLASS_FACTORY(TLookupEdit, TcxCustomEdit)
IMPLEMENT_CLASS_FACTORY(TItemsListBox, TcxCustomEditListBox)
IMPLEMENT_CLASS_FACTORY(TItemsLookupData, TcxCustomTextEditLookupData)

namespace {

// Checks the text layer mostly through direct calls, with an editor that has no form. The
// TextEditTest fixture puts lookup data on top of a TLookupEdit; a test fills the items, picks a
// style, sets the text the editor is to show, and then calls the search, navigation or selection
// and reads both the current and the highlighted index. TSelectRecorder hears the select event,
// counts it and notes whether the lookup lock was held. The list box tests build their own
// TItemsLookupData on a form, because the row and the highlighted index have to follow each other
// there.
struct TSelectRecorder : TObject {
  int Count = 0;
  bool LockedDuringEvent = false;
  // Must be set before an event can fire, since the handler reads the lock through it.
  TcxCustomTextEditLookupData* Data = nullptr;
  void Selected(TObject*) {
    ++Count;
    // The lock has to be read inside the event: it is already released when ChangeCurrentKey
    // returns.
    LockedDuringEvent = Data->LookupLock();
  }
};

class TextEditTest : public FormsTest {
protected:
  std::unique_ptr<TLookupEdit> Edit;
  // Built on Edit and working with its items and text, so Edit has to outlive it.
  std::unique_ptr<TcxCustomTextEditLookupData> Data;
  TSelectRecorder Rec;
  void SetUp() override {
    FormsTest::SetUp();
    Edit = std::make_unique<TLookupEdit>(nullptr);
    Data = std::make_unique<TcxCustomTextEditLookupData>(Edit.get());
    // The recorder gets its lookup data before the handler is attached, so no event can find the
    // pointer null.
    Rec.Data = Data.get();
    Data->SetOnSelectItem(MakeEvent<&TSelectRecorder::Selected>(&Rec));
  }
  // Takes things down in the reverse order of SetUp: the lookup data, then the editor it refers
  // to, then the forms support.
  void TearDown() override {
    Data.reset();
    Edit.reset();
    FormsTest::TearDown();
  }
  // Replaces the whole list, so a test may call it without regard to earlier items. An empty list
  // is allowed.
  void Items(std::initializer_list<const char*> L) {
    TStringList* items = Edit->Props()->LookupItems();
    items->Clear();
    for (const char* s : L) items->Add(s);
  }
  // Fills the list with item0 up to item(N-1), so an item's number equals its index.
  void NumberedItems(int N) {
    TStringList* items = Edit->Props()->LookupItems();
    items->Clear();
    for (int i = 0; i < N; ++i) items->Add("item" + std::to_string(i));
  }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Text helpers

TEST(TextEditHelpers, CharCaseFoldsOnlyTheAsciiLetters) {
  // None of these letters may change in either direction. The last two cases put an ASCII letter
  // in front, which is the only one to be folded.
  const AnsiString national = "ışğİŞĞçö"_a;
  struct Case {
    TEditCharCase CharCase;
    AnsiString In, Out;
  };
  for (const Case& c :
       {Case{ecUpperCase, "abc xyz 1-2", "ABC XYZ 1-2"},
        Case{ecLowerCase, "ABC XYZ 1-2", "abc xyz 1-2"}, Case{ecNormal, "aBc", "aBc"},
        Case{ecUpperCase, "a" + national, "A" + national},
        Case{ecLowerCase, "A" + national, "a" + national}}) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(FoldCharCase(c.In, c.CharCase), c.Out);
  }
}

TEST(TextEditHelpers, PasteUnderMaxLengthInsertsOnlyTheRoomAndKeepsTheTail) {
  struct Case {
    const char* Name;
    const char* Text;
    int SelStart, SelLength;
    const char* Pasted;
    int MaxLength;
    // The expected return value; the field without the underscore is the text being pasted.
    bool Pasted_;
    const char* NewText;
    int Caret;
  };
  // The room is MaxLength less the text outside the selection. "abcd" with one letter selected and
  // a limit of 4 keeps 3, so only X fits: "aXcd", caret 2. In "ab" a selection of 9 from 1 shrinks
  // to 1, which leaves room for 2: "aXY", caret 3. With no room or nothing to paste the function
  // answers false.
  const Case cases[] = {
      {"empty text, longer paste", "", 0, 0, "abcdef", 5, true, "abcde", 5},
      {"caret at the start", "abcd", 0, 0, "XYZ", 5, true, "Xabcd", 1},
      {"caret in the middle", "abcd", 1, 0, "XYZ", 5, true, "aXbcd", 2},
      {"caret at the end", "abcd", 4, 0, "XYZ", 5, true, "abcdX", 5},
      {"no room left", "abcde", 2, 0, "XYZ", 5, false, "", 0},
      {"a selection is replaced", "abcd", 1, 2, "XYZ", 5, true, "aXYZd", 4},
      {"a selection frees room for part", "abcd", 1, 1, "XYZ", 4, true, "aXcd", 2},
      {"no limit", "abcd", 2, 0, "XYZ", 0, true, "abXYZcd", 5},
      {"nothing to paste", "abcd", 2, 0, "", 5, false, "", 0},
      {"a selection past the end is cut to the text", "ab", 1, 9, "XY", 3, true, "aXY", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AnsiString text;
    int caret = 0;
    EXPECT_EQ(
        CalculatePastedText(c.Text, c.SelStart, c.SelLength, c.Pasted, c.MaxLength, text, caret),
        c.Pasted_);
    // The text and caret are looked at only after a paste that took place.
    if (!c.Pasted_) continue;
    EXPECT_EQ(text, c.NewText);
    EXPECT_EQ(caret, c.Caret);
  }
}

TEST(TextEditHelpers, WindowTextIsCutToTheBuffer) {
  struct Case {
    int Size;
    int Answer;
    const char* Copied;
  };
  // Size includes the terminating zero and the answer does not: 4 copies "abc" and answers 3, and
  // 1 leaves just the zero. For 0 and -1 the buffer must stay untouched, which nullptr marks.
  for (const Case c : {Case{4, 3, "abc"}, Case{1, 0, ""}, Case{6, 5, "abcde"}, Case{9, 5, "abcde"},
                       Case{0, 0, nullptr}, Case{-1, 0, nullptr}}) {
    SCOPED_TRACE(c.Size);
    // One longer than the largest size tried, so that the byte just past the buffer can be checked
    // for 9 as well.
    char buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(CopyTextToMessageBuffer("abcde", buffer, c.Size), c.Answer);
    if (c.Copied) {
      EXPECT_STREQ(buffer, c.Copied);
    } else {
      EXPECT_EQ(buffer[0], '#'); // nothing written
    }
    // A negative size would index in front of the array, and size 0 is already covered by the
    // check above.
    if (c.Size > 0) {
      EXPECT_EQ(buffer[c.Size], '#'); // nothing past the buffer
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

TEST_F(TextEditTest, DisplayTextEchoesPasswordsAndFoldsCase) {
  TStyledProperties* p = Edit->Props();
  AnsiString text;
  // Folding applies to the displayed text, and here too the ı is left alone.
  p->SetCharCase(ecUpperCase);
  p->GetDisplayText(Variant("abı"_a), text);
  EXPECT_EQ(text, "ABı"_a);
  p->SetEchoMode(eemPassword);
  p->GetDisplayText(Variant("abc"), text);
  EXPECT_EQ(text, "***");
  // An unassigned value shows as an empty text even in password mode.
  p->GetDisplayText(Variant(), text);
  EXPECT_EQ(text, "");
}

TEST_F(TextEditTest, MaxLengthAndBoundsCountOnlyWhenAssigned) {
  TStyledProperties* p = Edit->Props();
  EXPECT_FALSE(p->IsMaxLengthStored());
  // A negative length is stored as 0, yet it still counts as assigned.
  p->SetMaxLength(-3);
  EXPECT_TRUE(p->IsMaxLengthStored());
  EXPECT_EQ(p->MaxLength(), 0);

  // Each bound is held to the other one if that was assigned: a maximum of 4 under a minimum of 10
  // becomes 10, and later a minimum of 30 over a maximum of 20 becomes 20.
  p->SetMinValue(10);
  p->SetMaxValue(4); // below the assigned minimum
  EXPECT_EQ(p->MaxValue(), 10);
  p->SetMaxValue(20);
  p->SetMinValue(30); // above the assigned maximum
  EXPECT_EQ(p->MinValue(), 20);

  // Assign copies the effective length and only the bounds the source assigned.
  TStyledProperties copy(nullptr);
  // This bound exists only to be lost: the source has no maximum, so Assign drops the 99, and
  // MaxValue reads 0 again.
  copy.SetMaxValue(99);
  TStyledProperties source(nullptr);
  source.SetMinValue(1);
  copy.Assign(&source);
  // The source never set a length, but the copy counts as having one, unlike the bounds.
  EXPECT_TRUE(copy.IsMaxLengthStored());
  EXPECT_TRUE(copy.IsMinValueStored());
  EXPECT_FALSE(copy.IsMaxValueStored());
  EXPECT_EQ(copy.MaxValue(), 0);
}

TEST_F(TextEditTest, BoundsRejectNumbersOutsideAndOnlyWhenTheRangeIsOpen) {
  TStyledProperties* p = Edit->Props();
  // The range is checked under this switch together with the two bounds.
  p->Bounds = true;
  p->SetMinValue(1);
  p->SetMaxValue(3);
  struct Case {
    Variant Value;
    bool Error;
  };
  // Both ends belong to the range, so 1 and 3 pass while 0.5 and 5 fail. The string "7" passes
  // although 7 is above 3, because it is text and not a number.
  for (const Case& c : {Case{Variant(5), true}, Case{Variant(0.5), true}, Case{Variant(3), false},
                        Case{Variant(1), false}, Case{Variant("7"), false}}) {
    SCOPED_TRACE(VarToStr(c.Value));
    // The validation takes its value by reference, so it gets a copy of the constant case.
    Variant v = c.Value;
    TCaption error;
    bool failed = false;
    p->ValidateDisplayValue(v, error, failed, nullptr);
    EXPECT_EQ(failed, c.Error);
    if (c.Error) {
      EXPECT_EQ(error, "Value out of bounds");
    }
  }
  // With both bounds at 1 the range counts as absent, and the 5 refused above now passes.
  p->SetMaxValue(1); // MinValue = MaxValue: no range
  Variant v(5);
  TCaption error;
  bool failed = false;
  p->ValidateDisplayValue(v, error, failed, nullptr);
  EXPECT_FALSE(failed);
}

TEST_F(TextEditTest, ListStylesAcceptOnlyLookupItemsAndFoldTheValidText) {
  Items({"Apple", "Banana"});
  TStyledProperties* p = Edit->Props();
  p->SetCharCase(ecLowerCase);
  struct Case {
    int Style;
    const char* Text;
    bool Valid;
    const char* Folded;
  };
  // The list styles look for the item without regard to case and then fold the text, so "APPLE" is
  // found as Apple and comes back as "apple". An empty text passes in the edit list. The other two
  // styles take any text and still fold it.
  for (const Case c : {Case{cxesEditList, "APPLE", true, "apple"},
                       Case{cxesFixedList, "x", false, ""}, Case{cxesEditList, "", true, ""},
                       Case{cxesEdit, "X", true, "x"}, Case{cxesNoEdit, "Y", true, "y"}}) {
    SCOPED_TRACE(std::string(c.Text) + " in style " + std::to_string(c.Style));
    p->Style = c.Style;
    Variant v(c.Text);
    // The call writes the folded text back into v, which is why v is compared afterwards.
    EXPECT_EQ(p->IsDisplayValueValid(v, true), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(VarToStr(v), c.Folded);
    }
  }
}

TEST_F(TextEditTest, TheTextKindIsRegisteredAndLookupItemChangesReachTheOwner) {
  TcxRegisteredClasses* list = GetRegisteredEditProperties();
  bool found = false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i) == &TcxTextEditProperties::ClassInfoData) {
      found = true;
      EXPECT_EQ(list->Descriptions(i), "TextEdit|Represents a single line text editor");
    }
  EXPECT_TRUE(found);

  struct TCounter : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } counter;
  // Declared after the counter, so the properties are gone before the object their event points
  // to.
  TStyledProperties p(nullptr);
  p.SetOnPropertiesChanged(MakeEvent<&TCounter::Changed>(&counter));
  p.LookupItems()->Add("one");
  EXPECT_EQ(counter.N, 1);
  p.SetFixedListIncrementalSearch(false); // not the fixed-list style: no change reported
  EXPECT_EQ(counter.N, 1);
  p.Style = cxesFixedList;
  // The call above stored false without a report. Setting true is therefore a real change, and in
  // the fixed-list style it is reported.
  p.SetFixedListIncrementalSearch(true);
  EXPECT_EQ(counter.N, 2);
}

// ---------------------------------------------------------------------------------------------
// Lookup data

TEST_F(TextEditTest, LocateMatchesPrefixesWithoutWrapping) {
  Items({"Apple", "Apricot", "Banana"});
  struct Case {
    const char* Name;
    int Style;
    // With Next the search starts behind this item; -1 means that no item is current.
    int Current; // the item current before the search
    const char* Text;
    bool Next, Reset;
    bool Found;
    const char* NewText;
    const char* Tail;
    int Index;
  };
  // A hit rewrites the typed part in the item's own letters and returns the rest as the tail:
  // "APR" gives "Apr" and "icot". With Next, "ap" from item 0 passes over Apple and finds Apricot.
  // After a miss, free text drops the current item, an edit list keeps it unless Reset is set, and
  // a fixed list keeps it even then.
  const Case cases[] = {
      {"first match", cxesEdit, -1, "ap", false, false, true, "Ap", "ple", 0},
      {"the item's own letters", cxesEdit, -1, "APR", false, false, true, "Apr", "icot", 1},
      {"from the current item on", cxesEdit, 0, "ap", true, false, true, "Ap", "ricot", 1},
      {"no wrap from the last item", cxesEditList, 2, "b", true, false, false, "b", "", 2},
      {"a text longer than every item", cxesEdit, -1, "Bananas", false, false, false, "", "", -1},
      {"an empty text matches nothing", cxesEditList, 1, "", false, false, false, "", "", -1},
      {"free text forgets the item", cxesEdit, 1, "x", false, false, false, "", "", -1},
      {"an edit list keeps its item", cxesEditList, 1, "x", false, false, false, "", "", 1},
      {"unless asked to reset", cxesEditList, 1, "x", false, true, false, "", "", -1},
      {"a fixed list changes nothing", cxesFixedList, 1, "x", false, true, false, "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->Props()->Style = c.Style;
    Data->SetItemIndex(c.Current);
    // The text goes in and comes out through the same variable, and after a miss it must be
    // exactly what was typed.
    AnsiString text = c.Text, tail;
    EXPECT_EQ(Data->Locate(text, tail, c.Next, c.Reset), c.Found);
    if (c.Found) {
      EXPECT_EQ(text, c.NewText);
      EXPECT_EQ(tail, c.Tail);
    } else {
      EXPECT_EQ(text, c.Text);
    }
    EXPECT_EQ(Data->ItemIndex(), c.Index);
    // After a search the highlighted item and the current one agree, whether it hit or missed.
    EXPECT_EQ(Data->ListItemIndex(), c.Index);
  }
}

TEST_F(TextEditTest, AnEmptyTextFindsAnEmptyItemOnlyAsExistingAndKeepsTheItem) {
  // The empty item makes the difference: in the cases above, an empty text over a list without one
  // resets the edit list to -1, while here item 1 stays current.
  Items({"", "Apple"});
  Edit->Props()->Style = cxesEditList;
  Data->SetItemIndex(1);
  AnsiString text, tail;
  EXPECT_FALSE(Data->Locate(text, tail, false, false));
  EXPECT_EQ(Data->ItemIndex(), 1); // some item is empty: the edit list keeps its item
  EXPECT_TRUE(Data->ItemExists(""));
  // ItemExists ignores case but compares whole texts, so the prefix "Appl" is not enough.
  EXPECT_TRUE(Data->ItemExists("APPLE"));
  EXPECT_FALSE(Data->ItemExists("Appl"));
}

TEST_F(TextEditTest, NavigateMovesByItemsAndPages) {
  NumberedItems(20); // 8 rows per page
  struct Case {
    int Start;
    TcxEditLookupDataGoDirection Direction;
    bool Cycle;
    int Index;
  };
  // A page moves by 7, one less than the rows shown: 2 goes to 9 and 12 to 5. A step past the end
  // stops there, so 15 gives 19. Wrapping needs Cycle and a start at the end itself, or no item at
  // all when paging up: then -1 goes to 19, and without Cycle it stays -1.
  const Case cases[] = {
      {2, egdPageDown, false, 9}, {-1, egdPageDown, false, 7}, {15, egdPageDown, false, 19},
      {19, egdPageDown, true, 0}, {3, egdPageUp, false, 0},    {12, egdPageUp, false, 5},
      {0, egdPageUp, true, 19},   {-1, egdPageUp, true, 19},   {-1, egdPageUp, false, -1},
      {19, egdNext, false, 19},   {19, egdNext, true, 0},      {-1, egdNext, false, 0},
      {0, egdPrev, false, 0},     {0, egdPrev, true, 19},      {5, egdPrev, false, 4},
      {7, egdBegin, false, 0},    {7, egdEnd, false, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.Start) + " direction " + std::to_string(c.Direction) +
                 (c.Cycle ? " with wrap" : ""));
    Data->SetItemIndex(c.Start);
    Data->Navigate(c.Direction, c.Cycle);
    EXPECT_EQ(Data->ItemIndex(), c.Index);
  }
}

TEST_F(TextEditTest, WithoutItemsNothingMoves) {
  Items({});
  // Wrapping is asked for on purpose, since there is no last item to wrap to.
  Data->Navigate(egdNext, true);
  AnsiString text = "a", tail;
  EXPECT_FALSE(Data->Locate(text, tail, false, true));
  EXPECT_EQ(Data->ItemIndex(), -1);
  EXPECT_EQ(Rec.Count, 0);
  EXPECT_TRUE(Data->IsEmpty());
}

TEST_F(TextEditTest, ChoosingAnItemFiresUnderTheLookupLock) {
  Items({"Apple", "Apricot", "Banana"});
  struct Case {
    const char* Name;
    int Current;
    const char* Shown;
    int Key;
    int Fired;
  };
  // The event fires if the key names another item, or if the shown text differs from the item's,
  // with case counting here: "apricot" over Apricot fires. Index 7 is outside the three items and
  // fires nothing.
  const Case cases[] = {
      {"another item", 0, "Apple", 2, 1},
      {"the same item already shown", 1, "Apricot", 1, 0},
      {"the same item shown otherwise", 1, "apricot", 1, 1},
      {"an index outside the list", 1, "Apricot", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Data->SetItemIndex(c.Current);
    Edit->Shown = c.Shown;
    // Cleared after the setup, so that only ChangeCurrentKey is counted.
    Rec.Count = 0;
    Data->ChangeCurrentKey(c.Key);
    EXPECT_EQ(Rec.Count, c.Fired);
    if (c.Fired) {
      EXPECT_TRUE(Rec.LockedDuringEvent);
    }
    EXPECT_FALSE(Data->LookupLock());
  }
}

TEST_F(TextEditTest, SelectingAnItemFiresOnceAlsoForTheCurrentItem) {
  Items({"Apple", "Banana"});
  struct Case {
    const char* Name;
    int Current, Highlighted;
    const char* Shown;
  };
  // Unlike ChangeCurrentKey, SelectItem fires even if the current item is chosen again and already
  // shown.
  for (const Case c : {Case{"the current item", 1, 1, "Banana"},
                       Case{"the current item showing another text", 1, 1, "banana"},
                       Case{"another item", 1, 0, "Banana"}}) {
    SCOPED_TRACE(c.Name);
    Data->SetItemIndex(c.Current);
    // Must follow SetItemIndex, which moves the highlighted item along with the current one.
    Data->SetListItemIndex(c.Highlighted);
    Edit->Shown = c.Shown;
    Rec.Count = 0;
    Data->SelectItem();
    EXPECT_EQ(Rec.Count, 1);
    EXPECT_EQ(Data->ItemIndex(), c.Highlighted);
  }
  Data->SetItemIndex(-1);
  Data->SelectItem(); // no highlighted item: nothing
  // Still the 1 from the last case, so the call without a highlighted item added nothing.
  EXPECT_EQ(Rec.Count, 1);
}

TEST_F(TextEditTest, IndexesOutsideTheListAreIgnoredAndShowNothing) {
  Items({"Apple", "Banana"});
  Data->SetItemIndex(1);
  // -1 is missing here because it is a valid index that means no item.
  for (int bad : {-2, 2, 100}) {
    Data->SetItemIndex(bad);
    EXPECT_EQ(Data->ItemIndex(), 1);
    // Starts out non-empty, so that the check proves the text was cleared.
    AnsiString text = "x";
    Data->GetDisplayText(bad, text);
    EXPECT_EQ(text, "");
  }
  AnsiString text;
  Data->GetDisplayText(Variant(), text);
  EXPECT_EQ(text, "");
  Data->GetDisplayText(0, text);
  EXPECT_EQ(text, "Apple");
  EXPECT_EQ(VarToStr(Data->GetItemIndexValue()), "1");
}

TEST_F(TextEditTest, TheHighlightedItemFollowsTheEditorsText) {
  Items({"Apple", "Banana"});
  Edit->Props()->Style = cxesEditList;
  Edit->Shown = "banana";
  Data->SyncWithEditText();
  EXPECT_EQ(Data->ListItemIndex(), 1);
  Edit->Shown = "cherry";
  // The lookup data reads the editor's text only when asked, so each change of Shown needs its own
  // call. "banana" found Banana in spite of the case.
  Data->SyncWithEditText(); // no such item: reset
  EXPECT_EQ(Data->ListItemIndex(), -1);
}

// ICU's Turkish case mapping is the judge of the case-insensitive search: over generated words of
// the letters whose Turkish casing differs from the English one (ı, İ, i, I) and of ş and ğ, a
// prefix typed in any mixture of cases finds the first item whose own prefix ICU upper-cases
// alike, and nothing when there is none.
TEST_F(TextEditTest, CaseInsensitiveLocateAgreesWithIcuTurkishCasing) {
  LocaleScope locale(LANG_TURKISH_TR);
  const icu::Locale tr("tr", "TR");
  const std::vector<std::string> letters = {"ı", "İ", "i", "I", "ş", "Ş", "ğ", "Ğ", "a", "e"};
  // ICU works on Unicode, so the one-byte text is converted to UTF-8 first. The result is used
  // only for comparing and stays in UTF-8.
  auto icuUpper = [&](const AnsiString& S) {
    std::string r;
    icu::UnicodeString::fromUTF8(Cp1254ToUtf8(S)).toUpper(tr).toUTF8String(r);
    return r;
  };
  // The fixed seed gives the same random numbers, and so the same words and queries, on each run.
  std::mt19937 random(1254);
  std::vector<AnsiString> words;
  TStringList* items = Edit->Props()->LookupItems();
  items->Clear();
  for (int i = 0; i < 150; ++i) {
    std::string w;
    // Words have 2 to 5 letters. Each entry of letters is a UTF-8 string, possibly of two bytes,
    // so whole entries are appended and not single bytes.
    for (int n = 2 + int(random() % 4); n > 0; --n) w += letters[random() % letters.size()];
    words.push_back(Utf8ToCp1254(w));
    items->Add(words.back());
  }
  int found = 0;
  // Every fourth query, 100 of the 400, is a fresh word of two random letters and a ş; the others
  // come from the list.
  for (int q = 0; q < 400; ++q) {
    // A prefix of some word (or of a fresh word, which may match nothing), its letters' case
    // flipped at random through ICU.
    AnsiString source = q % 4 == 3 ? Utf8ToCp1254(letters[random() % letters.size()] +
                                                  letters[random() % letters.size()] + "ş")
                                   : words[random() % words.size()];
    // Cuts the word to between 1 letter and its full length, so the query is never empty.
    source.resize(1 + random() % source.size());
    std::string query;
    // One byte is one letter in this code page, so the case can be flipped letter by letter.
    for (char c : source) {
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(Cp1254ToUtf8(AnsiString(1, c)));
      std::string one;
      (random() % 2 ? u.toUpper(tr) : u.toLower(tr)).toUTF8String(one);
      query += one;
    }
    const AnsiString text0 = Utf8ToCp1254(query);
    ASSERT_EQ(text0.size(), source.size()) << query; // every letter stays one byte
    // The expected answer is found by brute force: the loop stops at the first word whose equally
    // long beginning has the same ICU upper case. Words shorter than the query cannot match.
    int expected = -1;
    for (int i = 0; i < int(words.size()) && expected < 0; ++i)
      if (words[size_t(i)].size() >= text0.size() &&
          icuUpper(words[size_t(i)].substr(0, text0.size())) == icuUpper(text0))
        expected = i;
    SCOPED_TRACE(query);
    AnsiString text = text0, tail;
    // Each search starts without a current item, so one query cannot influence the next.
    Data->SetItemIndex(-1);
    EXPECT_EQ(Data->Locate(text, tail, false, true), expected >= 0);
    EXPECT_EQ(Data->ItemIndex(), expected);
    if (expected >= 0) {
      ++found;
      // Joining the two parts gives back the item as it was stored, whatever cases were typed.
      EXPECT_EQ(text + tail, words[size_t(expected)]); // the item's own letters
    }
  }
  EXPECT_GT(found, 100); // the judge saw matches, not only misses
}

// ---------------------------------------------------------------------------------------------
// The editor list box and the lookup data's list

TEST_F(TextEditTest, TheListHasARowPerItemAndFollowsTheHighlightedItem) {
  Items({"Apple", "Apricot", "Banana"});
  // A local object of the class that has a list, used in place of the fixture's Data.
  TItemsLookupData data(Edit.get());
  EXPECT_EQ(data.GetListBox(), nullptr); // made on first use
  TForm* f = MakeForm(40, 40, 200, 120);
  // Set before Initialize, which fills the list and highlights the row of the text already shown,
  // here row 2.
  Edit->Shown = "Banana";
  data.Initialize(f);
  TcxCustomEditListBox* list = data.GetListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Parent(), f);
  EXPECT_EQ(list->Items()->Count(), 3);
  // The editor's text chose the highlighted row.
  EXPECT_EQ(data.ListItemIndex(), 2);
  EXPECT_EQ(list->ItemIndex(), 2);

  data.SetListItemIndex(0);
  EXPECT_EQ(list->ItemIndex(), 0);
  data.SetListItemIndex(-1);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(1); // the list moves: the lookup data hears it
  EXPECT_EQ(data.ListItemIndex(), 1);
  EXPECT_EQ(data.ItemIndex(), 2); // the current item stays until one is chosen

  Edit->Props()->LookupItems()->Add("Cherry");
  // The added item is expected in the list once the property change has been applied.
  data.ApplyPropertiesChange();
  EXPECT_EQ(list->Items()->Count(), 4);

  const int row = list->GetItemHeight();
  // The canvas must measure with the list's own font, or the heights would not be comparable.
  f->Canvas()->Font()->Assign(list->Font());
  EXPECT_EQ(row, f->Canvas()->TextHeight("Wg"));
  // The height follows the number of rows asked for and not the items present: five rows are
  // measured over a list of four.
  EXPECT_EQ(list->GetHeight(5, 1000), 5 * row);
  EXPECT_EQ(list->RowHeight(0), row);

  data.PlaceListArea(Bounds(10, 20, 150, 4 * row));
  EXPECT_EQ(list->BoundsRect(), Bounds(10, 20, 150, 4 * row));
  // The question is asked in screen coordinates. The list covers x from 10 to 160 on the form, so
  // 12 is inside and 5 is left of it.
  EXPECT_TRUE(data.IsMouseOverList(f->ClientToScreen(Point(12, 22))));
  EXPECT_FALSE(data.IsMouseOverList(f->ClientToScreen(Point(5, 22))));
}

TEST_F(TextEditTest, NavigatingAShownListMovesOnlyItsRowUnlessTextIsUpdatedAtOnce) {
  Items({"Apple", "Apricot", "Banana"});
  TItemsLookupData data(Edit.get());
  TForm* f = MakeForm(40, 40, 200, 120);
  data.Initialize(f);
  data.PlaceListArea(Bounds(0, 0, 150, 80));
  f->Show();
  Pump();
  // The whole test depends on this: with a visible list Navigate moves the highlighted row only,
  // while a lookup without one changes the current item directly.
  ASSERT_TRUE(data.GetListBox()->IsVisible());
  TSelectRecorder rec;
  rec.Data = &data;
  data.SetOnSelectItem(MakeEvent<&TSelectRecorder::Selected>(&rec));
  // Sets the start at Apple without firing the event, as the count of 0 further down shows.
  data.SetItemIndex(0);
  data.Navigate(egdNext, false);
  EXPECT_EQ(data.ListItemIndex(), 1);
  EXPECT_EQ(data.ItemIndex(), 0);
  EXPECT_EQ(rec.Count, 0);
  data.SelectItem(); // Enter or a click in the list chooses the highlighted row
  EXPECT_EQ(data.ItemIndex(), 1);
  EXPECT_EQ(rec.Count, 1);

  // From here on a step also chooses: the current item goes from 1 to 2 and the event fires in the
  // same call.
  Edit->Props()->SetImmediateUpdateText(true);
  data.Navigate(egdNext, false);
  EXPECT_EQ(data.ItemIndex(), 2);
  EXPECT_EQ(rec.Count, 2);
}

TEST_F(TextEditTest, AHotTrackedListSelectsTheRowUnderTheMouse) {
  Items({"Apple", "Apricot", "Banana", "Cherry"});
  TItemsLookupData data(Edit.get());
  TForm* f = MakeForm(40, 40, 200, 120);
  data.Initialize(f);
  TcxCustomEditListBox* list = data.GetListBox();
  const int row = list->GetItemHeight();
  data.PlaceListArea(Bounds(0, 0, 150, 4 * row));
  f->Show();
  Pump();
  // Two and a half rows down is the middle of row 2, away from the edges between rows.
  InjectMouse(At(list, 20, 2 * row + row / 2).X, At(list, 20, 2 * row + row / 2).Y);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(data.ListItemIndex(), 2);
  list->SetHotTrack(false);
  // The pointer really moves to row 0, so the row that stays at 2 shows that tracking is off.
  InjectMouse(At(list, 20, row / 2).X, At(list, 20, row / 2).Y);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
}
