// Styles, styles objects, style sheets and the repository: values and their flags, change
// traces seen by a recording styles object, sheet chains, view parameters and stored forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/foundation/cxStyles.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {
// A view's styles: records every slot change; defaults Color clWindow, TextColor clWindowText,
// its own font, and no bitmap.
class TTestStyles : public TcxStyles {
  DECLARE_CLASS(TTestStyles, TcxStyles)
public:
  explicit TTestStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
  // Holds slot indexes in the order the changes arrive. Tests compare the whole vector, so order
  // and repeats matter, and they clear it after the setup to see only the step under test.
  std::vector<int> Log;
  TFont DefaultFont;
  // Counts how often the defaults were asked for. It lets a test prove that they are not consulted
  // when the styles already supply the colours and the font.
  int DefaultCalls = 0;
  using TcxStyles::MaxDefaultViewParamsIndex;
  using TcxStyles::SetUseBitmap;
  TcxStyle* Content() const { return GetIndexedStyle(0); }
  // The published names cover slots 0 and 2 only. Other slots are reached by index.
  void SetContent(TcxStyle* Value) { SetIndexedStyle(0, Value); }
  TcxStyle* Header() const { return GetIndexedStyle(2); }
  void SetHeader(TcxStyle* Value) { SetIndexedStyle(2, Value); }
  void SetSlot(int Index, TcxStyle* Value) { SetIndexedStyle(Index, Value); }

protected:
  void Changed(int Index) override { Log.push_back(Index); }
  // Runs the inherited method first, then overwrites both colours and the font, leaving the bitmap
  // as the inherited method set it. The font is handed out by address, so the filled parameters
  // must not outlive this object.
  void GetDefaultViewParams(int Index, TObject* AData, TcxViewStyleParams& Params) override {
    TcxStyles::GetDefaultViewParams(Index, AData, Params);
    ++DefaultCalls;
    Params.Color = clWindow;
    Params.TextColor = clWindowText;
    Params.Font = &DefaultFont;
  }
};

// Styles of another kind of view.
class TOtherStyles : public TcxStyles {
  DECLARE_CLASS(TOtherStyles, TcxStyles)
public:
  using TcxStyles::TcxStyles;
};

class TTestStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TTestStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TClass GetStylesObjectClass() const override { return TTestStyles::StaticClass(); }
  // The unchecked cast relies on GetStylesObjectClass naming TTestStyles. Change the two together.
  TTestStyles* Styles() { return static_cast<TTestStyles*>(GetStyles()); }
};

class TOtherStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TOtherStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  // Naming a different styles class is what makes a TTestStyles object refuse this sheet.
  TClass GetStylesObjectClass() const override { return TOtherStyles::StaticClass(); }
};

// A visual object with styles, for stored descriptions.
class TStyledThing : public TComponent {
  DECLARE_CLASS(TStyledThing, TComponent)
public:
  // The styles object gets this component as its owner and is also held by FStyles, which destroys
  // it before the TComponent part of this object goes.
  explicit TStyledThing(TComponent* AOwner) : TComponent(AOwner), FStyles(new TTestStyles(this)) {}
  TTestStyles* Styles() const { return FStyles.get(); }

private:
  std::unique_ptr<TTestStyles> FStyles;
};

// Told everything a style says; records it as "values" and "destroying".
class TRecordingObserver : public TInterfacedPersistent, public IcxStyleObserver {
public:
  std::vector<std::string> Log;
  void StyleValuesChanged(TcxCustomStyle*) override { Log.push_back("values"); }
  void StyleDestroying(TcxCustomStyle*) override { Log.push_back("destroying"); }
};

// Root owns the repository, and Repository is a plain pointer to it, so a test may delete the
// repository early as long as nothing uses the pointer afterwards.
class StylesTest : public ::testing::Test {
protected:
  std::unique_ptr<TTestRoot> Root{new TTestRoot};
  TcxStyleRepository* Repository = nullptr;
  void SetUp() override {
    Repository = new TcxStyleRepository(Root.get());
    // The storage tests look the repository up by this name, both in the written text and in the
    // component tree read back.
    Repository->SetName("Repository");
  }
  // The style belongs to two objects: Root is its owner, which is where FindComponent finds it,
  // while Repository is its parent and lists it. Leaving Color at clDefault gives a style with no
  // assigned values.
  TcxStyle* NewStyle(const char* Name, TColor Color = clDefault) {
    auto* s = static_cast<TcxStyle*>(Repository->NewItemFor(TcxStyle::StaticClass(), Root.get()));
    s->SetName(Name);
    s->SetColor(Color);
    return s;
  }
  TTestStyleSheet* NewSheet(const char* Name) {
    auto* s = static_cast<TTestStyleSheet*>(
        Repository->NewStyleSheetFor(TTestStyleSheet::StaticClass(), Root.get()));
    s->SetName(Name);
    return s;
  }
};
} // namespace

IMPLEMENT_CLASS_FACTORY(TOtherStyles, TcxStyles)
IMPLEMENT_CLASS_FACTORY(TTestStyleSheet, TcxCustomStyleSheet)
IMPLEMENT_CLASS_FACTORY(TOtherStyleSheet, TcxCustomStyleSheet)
BEGIN_PUBLISHED(TStyledThing, TComponent)
  PUBLISH_PROPERTY_READONLY(Styles)
END_PUBLISHED(TStyledThing, TComponent)
BEGIN_PUBLISHED(TTestStyles, TcxStyles)
  PUBLISH_PROPERTY(Content)
  PUBLISH_PROPERTY(Header)
END_PUBLISHED(TTestStyles, TcxStyles)

// ---------------------------------------------------------------------------------------------
TEST_F(StylesTest, ColoursSetAndClearTheirFlags) {
  TcxStyle* s = NewStyle("Style1");
  // NewStyle has already called SetColor(clDefault), so the empty set also shows that setting the
  // default raises no flag.
  EXPECT_TRUE(s->AssignedValues().Empty());
  EXPECT_EQ(s->Color(), clDefault);
  EXPECT_EQ(s->TextColor(), clDefault);
  TRecordingObserver rec;
  s->AddListener(&rec);
  s->AddListener(&rec); // once only
  s->SetColor(clRed);
  s->SetColor(clRed); // unchanged: nothing
  s->SetTextColor(clBlue);
  EXPECT_EQ(s->AssignedValues(), (TcxStyleValues{svColor, svTextColor}));
  // Going back to clDefault is a change like any other for the listeners, but it takes svColor out
  // of the set and leaves svTextColor alone.
  s->SetColor(clDefault);
  EXPECT_EQ(s->AssignedValues(), TcxStyleValues{svTextColor});
  // Four setter calls give three entries: red, blue and back to default. The repeated red adds
  // none, and a listener registered twice would have doubled the list.
  EXPECT_EQ(rec.Log, (std::vector<std::string>{"values", "values", "values"}));
  EXPECT_TRUE(TcxCustomStyle::IsValueAssigned(s, svTextColor));
  // A null style is accepted and has nothing assigned, so callers need no check of their own.
  EXPECT_FALSE(TcxCustomStyle::IsValueAssigned(nullptr, svTextColor));
  // The observer is a local while the style lives until the fixture is torn down, so it has to
  // come off the list before it goes out of scope.
  s->RemoveListener(&rec);
}

TEST_F(StylesTest, FontAndBitmapFlagsFollowTheirObjects) {
  TcxStyle* s = NewStyle("Style1");
  TFont same;
  same.Assign(s->Font());
  s->SetFont(&same); // an equal font still counts as set
  EXPECT_EQ(s->AssignedValues(), TcxStyleValues{svFont});
  TBitmap b;
  b.SetSize(2, 2);
  TRecordingObserver once;
  s->AddListener(&once);
  s->SetBitmap(&b);
  EXPECT_TRUE(s->AssignedValues().Contains(svBitmap));
  // Replacing the bitmap changes both its contents and its flag, yet listeners must hear of it
  // once.
  EXPECT_EQ(once.Log.size(), 1u);
  s->SetBitmap(nullptr);
  EXPECT_FALSE(s->AssignedValues().Contains(svBitmap));
  // Bitmap() still returns a usable object after SetBitmap(nullptr): clearing drops the flag and
  // not the object.
  s->Bitmap()->SetSize(3, 3); // a change made to the bitmap itself counts too
  EXPECT_TRUE(s->AssignedValues().Contains(svBitmap));
  s->RemoveListener(&once);
  s->SetBitmap(nullptr);
  s->Font()->SetHeight(-20);
  s->SetColor(clRed);
  // A fresh observer is added after the setup, so its log covers RestoreDefaults alone. Colour and
  // font flags both fall there, and the single entry shows that they are reported together.
  TRecordingObserver rec;
  s->AddListener(&rec);
  s->RestoreDefaults();
  EXPECT_TRUE(s->AssignedValues().Empty());
  EXPECT_EQ(s->Color(), clDefault);
  EXPECT_EQ(s->Font()->Height(), -20); // the font keeps its values, only its flag goes
  EXPECT_EQ(rec.Log, std::vector<std::string>{"values"});
  s->RemoveListener(&rec);
}

TEST_F(StylesTest, AssignCopiesTheValuesAndExactlyTheSourceFlags) {
  TcxStyle* source = NewStyle("Source", clRed);
  source->SetTextColor(clBlue);
  // Splits value from flag: clRed stays in the source while svColor leaves its set. The copy must
  // then show red as its Color without counting it as assigned.
  source->SetAssignedValues({svTextColor}); // Color kept but not set
  TcxStyle* target = NewStyle("Target");
  // Gives the target svFont, which the source lacks. Had Assign merged the flags instead of
  // replacing them, svFont would remain in the final set.
  target->Font()->SetName("Arial");
  target->Assign(source);
  EXPECT_EQ(target->Color(), clRed);
  EXPECT_EQ(target->TextColor(), clBlue);
  EXPECT_EQ(target->Font()->Name(), source->Font()->Name());
  EXPECT_EQ(target->AssignedValues(), TcxStyleValues{svTextColor});
}

TEST_F(StylesTest, StoredDescriptionsKeepOnlyAssignedValues) {
  TcxStyle* s = NewStyle("Style1", clRed);
  TcxStyle* plain = NewStyle("Style2");
  plain->SetTextColor(clBlue);
  // The text colour was set and then returned to clDefault, so its flag is gone, and the search
  // for "TextColor" below must find nothing in the whole text.
  plain->SetTextColor(clDefault);
  TMemoryStream stream;
  WriteComponent(&stream, Root.get());
  std::string text = ObjectBinaryToText(
      std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  SCOPED_TRACE(text);
  EXPECT_NE(text.find("Color = clRed"), std::string::npos);
  EXPECT_EQ(text.find("TextColor"), std::string::npos);
  EXPECT_EQ(text.find("Font."), std::string::npos);
  // Styles are stored inside their repository.
  EXPECT_LT(text.find("object Repository"), text.find("object Style1"));

  // The first description had no font entry. Now that svFont is raised, the second one must carry
  // the font, and the style read back must have exactly svColor and svFont.
  s->Font()->SetName("Arial");
  TMemoryStream again;
  WriteComponent(&again, Root.get());
  std::unique_ptr<TTestRoot> copy(new TTestRoot);
  // Writing leaves the position at the end of the stream, so it has to be rewound before reading.
  again.SetPosition(0);
  ReadComponent(&again, copy.get());
  auto* repository = static_cast<TcxStyleRepository*>(copy->FindComponent("Repository"));
  ASSERT_NE(repository, nullptr);
  ASSERT_EQ(repository->Count(), 2);
  auto* s2 = static_cast<TcxStyle*>(repository->Items(0));
  EXPECT_EQ(s2->Name(), "Style1");
  EXPECT_EQ(s2->Color(), clRed);
  EXPECT_EQ(s2->Font()->Name(), "Arial");
  EXPECT_EQ(s2->AssignedValues(), (TcxStyleValues{svColor, svFont}));
  EXPECT_TRUE(static_cast<TcxStyle*>(repository->Items(1))->AssignedValues().Empty());
}

TEST_F(StylesTest, ABackgroundBitmapSurvivesAStoredDescription) {
  TcxStyle* s = NewStyle("Style1");
  TBitmap tile;
  tile.SetSize(3, 2);
  // The six pixels all differ, for example RGB(0, 0, 7) at the origin and RGB(160, 120, 7) at x =
  // 2, y = 1. Swapped rows, swapped columns or a shifted line would therefore show up in the
  // comparison.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.Canvas()->SetPixels(x, y, TColor(RGB(80 * x, 120 * y, 7)));
  s->SetBitmap(&tile);
  TMemoryStream stream;
  WriteComponent(&stream, Root.get());
  std::string text = ObjectBinaryToText(
      std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  EXPECT_NE(text.find("Bitmap.Data = {"), std::string::npos) << text;
  std::unique_ptr<TTestRoot> copy(new TTestRoot);
  stream.SetPosition(0);
  ReadComponent(&stream, copy.get());
  auto* repository = static_cast<TcxStyleRepository*>(copy->FindComponent("Repository"));
  ASSERT_NE(repository, nullptr);
  auto* s2 = static_cast<TcxStyle*>(repository->Items(0));
  EXPECT_EQ(s2->AssignedValues(), TcxStyleValues{svBitmap});
  // The size is asserted and not merely expected, because the loop below reads pixels by these
  // dimensions.
  ASSERT_EQ(s2->Bitmap()->Width(), 3);
  ASSERT_EQ(s2->Bitmap()->Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(s2->Bitmap()->Canvas()->Pixels(x, y), tile.Canvas()->Pixels(x, y)) << x << y;
}

TEST_F(StylesTest, ARepositoryHoldsItsMembersAndFreesThem) {
  TcxStyle* s = NewStyle("Style1");
  TTestStyleSheet* sheet = NewSheet("Sheet1");
  EXPECT_EQ(s->GetParentComponent(), Repository);
  EXPECT_TRUE(sheet->HasParent());
  EXPECT_EQ(Repository->StyleSheets(0), sheet);
  // Without an explicit owner the repository itself owns the new style, unlike those made by
  // NewStyle, which Root owns.
  auto* own = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
  EXPECT_EQ(own->Owner(), Repository);
  // Only a repository can be the parent of a style; another component raises EInvalidCast, and the
  // style stays where it was.
  EXPECT_THROW(s->SetParentComponent(Root.get()), EInvalidCast);
  auto* other = new TcxStyleRepository(Root.get());
  s->SetParentComponent(other);
  // Count covers styles and not sheets: it held s and own, and after the move only own is left.
  EXPECT_EQ(Repository->Count(), 1);
  EXPECT_EQ(other->Items(0), s);
  // Membership decides lifetime here: s is owned by Root, yet it goes with the repository that
  // lists it.
  delete other; // frees s
  EXPECT_EQ(Root->FindComponent("Style1"), nullptr);
  delete Repository; // frees own and the sheet
  EXPECT_EQ(Root->FindComponent("Sheet1"), nullptr);
  EXPECT_EQ(Root->ComponentCount(), 0);
}

// ---------------------------------------------------------------------------------------------
TEST_F(StylesTest, SlotsReportChangesOfTheirStyles) {
  TTestStyles styles(nullptr);
  TcxStyle* a = NewStyle("A", clRed);
  TcxStyle* b = NewStyle("B", clBlue);
  styles.SetIndexedStyle(3, a);
  styles.SetIndexedStyle(1, b);
  styles.SetIndexedStyle(7, a);
  styles.SetIndexedStyle(1, b); // the same: nothing
  EXPECT_EQ(styles.Log, (std::vector<int>{3, 1, 7}));
  ASSERT_EQ(styles.Count(), 3);
  EXPECT_EQ(styles.Items(0).Index, 1); // kept in slot order
  // The style fills slots 3 and 7, but the styles object registers with it once and works out the
  // affected slots itself.
  EXPECT_EQ(a->ListenerCount(), 1);
  styles.Log.clear();
  a->SetTextColor(clYellow);
  // One change of the style is reported for each slot that uses it, in ascending order. Slot 1
  // holds the other style and stays silent.
  EXPECT_EQ(styles.Log, (std::vector<int>{3, 7}));
  styles.Log.clear();
  styles.SetIndexedStyle(3, b);
  // Slot 7 was the last one using the style once slot 3 had moved on, so clearing it must also end
  // the registration, as the listener count of 0 below shows.
  styles.SetIndexedStyle(7, nullptr);
  EXPECT_EQ(styles.Log, (std::vector<int>{3, 7}));
  EXPECT_EQ(a->ListenerCount(), 0);
  EXPECT_EQ(styles.GetIndexedStyle(3), b);
  EXPECT_EQ(styles.GetIndexedStyle(7), nullptr);
}

TEST_F(StylesTest, FreeingAStyleUsedByThreeSlotsReportsThreeChanges) {
  TTestStyles styles(nullptr), other(nullptr);
  TcxStyle* a = NewStyle("A", clRed);
  TcxStyle* keep = NewStyle("Keep");
  for (int i : {4, 0, 2}) styles.SetIndexedStyle(i, a);
  styles.SetIndexedStyle(1, keep);
  other.SetIndexedStyle(9, a);
  styles.Log.clear();
  other.Log.clear();
  delete a;
  // The slots are kept as 0, 1, 2, 4, and the entries of the dying style are removed from the end.
  // This is the reverse of the ascending order used for a value change.
  EXPECT_EQ(styles.Log, (std::vector<int>{4, 2, 0})); // deleted last to first
  EXPECT_EQ(other.Log, std::vector<int>{9});
  EXPECT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles.GetIndexedStyle(1), keep);
}

TEST_F(StylesTest, AStylesObjectThatGoesFirstLeavesItsStyles) {
  TcxStyle* a = NewStyle("A", clRed);
  {
    TTestStyles styles(nullptr);
    styles.SetIndexedStyle(0, a);
    EXPECT_EQ(a->ListenerCount(), 1);
  }
  // The destructor of the styles object must unregister it; otherwise the colour change below
  // would call into a destroyed object.
  EXPECT_EQ(a->ListenerCount(), 0);
  a->SetColor(clBlue); // no listener left to reach
}

TEST_F(StylesTest, SlotsFallBackAlongTheSheetChain) {
  TTestStyleSheet* base = NewSheet("Base");
  TTestStyleSheet* sheet = NewSheet("Sheet");
  TcxStyle* x = NewStyle("X", clRed);
  TcxStyle* y = NewStyle("Y", clBlue);
  TcxStyle* own = NewStyle("Own", clLime);
  base->Styles()->SetIndexedStyle(5, x);
  // Builds the chain styles -> sheet -> base. A lookup takes the object's own slot first, then the
  // sheet's, then the base's: slot 2 is found in the first sheet and slot 5 in the second.
  sheet->Styles()->SetStyleSheet(base);
  sheet->Styles()->SetIndexedStyle(2, y);
  TTestStyles styles(nullptr);
  EXPECT_EQ(styles.GetIndexedStyle(2), nullptr);
  styles.SetStyleSheet(sheet);
  EXPECT_EQ(styles.GetIndexedStyle(2), y);
  EXPECT_EQ(styles.GetIndexedStyle(5), x); // two sheets down
  // Setting what the sheet already supplies stores nothing; nil for a sheet-only slot neither.
  styles.Log.clear();
  styles.SetIndexedStyle(2, y);
  styles.SetIndexedStyle(5, nullptr);
  EXPECT_EQ(styles.Count(), 0);
  EXPECT_TRUE(styles.Log.empty());
  // A style that differs from the inherited one is stored as the object's own and hides the
  // sheet's from then on.
  styles.SetIndexedStyle(2, own);
  EXPECT_EQ(styles.GetIndexedStyle(2), own);
  // A change in a sheet's style reaches the users of every sheet above it.
  styles.Log.clear();
  // The style sits in slot 5 of the base sheet only, so the report has to pass through the middle
  // sheet to arrive here, with the slot number unchanged.
  x->SetColor(clYellow);
  EXPECT_EQ(styles.Log, std::vector<int>{5});
  // So does a slot newly set in a sheet.
  styles.Log.clear();
  base->Styles()->SetIndexedStyle(8, y);
  EXPECT_EQ(styles.Log, std::vector<int>{8});
  styles.SetStyleSheet(nullptr);
  EXPECT_EQ(sheet->UserCount(), 0);
}

TEST_F(StylesTest, ASheetSwitchReportsEachSlotOfBothChainsOnce) {
  TTestStyleSheet* a = NewSheet("A");
  TTestStyleSheet* b = NewSheet("B");
  TTestStyleSheet* c = NewSheet("C");
  TcxStyle* s = NewStyle("S", clRed);
  for (int i : {0, 2}) a->Styles()->SetIndexedStyle(i, s);
  // Slots are filled in descending order on purpose, so the ascending result below cannot come
  // from the order of insertion. Slot 2 is also in A and slot 0 of C is too, which makes both
  // candidates for a double report.
  for (int i : {5, 2}) b->Styles()->SetIndexedStyle(i, s);
  for (int i : {7, 0}) c->Styles()->SetIndexedStyle(i, s);
  b->Styles()->SetStyleSheet(c);
  TTestStyles styles(nullptr);
  styles.SetStyleSheet(a);
  styles.Log.clear();
  styles.SetStyleSheet(b);
  // A's slots, then B's in slot order, then C's (below B) that were not reported yet.
  EXPECT_EQ(styles.Log, (std::vector<int>{0, 2, 5, 7}));
  EXPECT_EQ(a->UserCount(), 0);
  EXPECT_EQ(b->UserCount(), 1);
  styles.Log.clear();
  styles.SetStyleSheet(b); // unchanged
  EXPECT_TRUE(styles.Log.empty());
}

TEST_F(StylesTest, SheetsOfAnotherViewOrThatMakeACycleAreRefused) {
  TTestStyleSheet* a = NewSheet("A");
  TTestStyleSheet* b = NewSheet("B");
  TTestStyleSheet* c = NewSheet("C");
  auto* other = static_cast<TOtherStyleSheet*>(
      Repository->NewStyleSheetFor(TOtherStyleSheet::StaticClass(), Root.get()));
  TTestStyles styles(nullptr);
  // An unsuitable sheet is ignored without an exception, and the property stays null.
  styles.SetStyleSheet(other);
  EXPECT_EQ(styles.StyleSheet(), nullptr);
  a->Styles()->SetStyleSheet(a); // its own sheet
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  a->Styles()->SetStyleSheet(b);
  b->Styles()->SetStyleSheet(c);
  // The direct self-reference above is the short case. This one needs the whole chain followed,
  // since c is only met after passing a and b.
  c->Styles()->SetStyleSheet(a); // c -> a -> b -> c
  EXPECT_EQ(c->Styles()->StyleSheet(), nullptr);
  EXPECT_EQ(c->Styles()->OwningStyleSheet(), c);
  // Freeing a sheet leaves its users without one.
  styles.SetStyleSheet(a);
  delete a;
  EXPECT_EQ(styles.StyleSheet(), nullptr);
  // The styles object inside the deleted sheet was the only user of b, so its going must also take
  // it off that user list.
  EXPECT_EQ(b->UserCount(), 0);
}

TEST_F(StylesTest, OnlyOwnStylesAreStoredWhileTheOwnerIsWritten) {
  // Class registration is shared by the whole program, so the same two classes are unregistered at
  // the end. The checks in between are EXPECTs, which do not leave the test early.
  RegisterClasses({TStyledThing::StaticClass(), TTestStyleSheet::StaticClass()});
  TTestStyleSheet* sheet = NewSheet("Sheet");
  TcxStyle* fromSheet = NewStyle("FromSheet", clRed);
  TcxStyle* own = NewStyle("Own", clBlue);
  sheet->Styles()->SetIndexedStyle(0, fromSheet);
  auto* thing = new TStyledThing(Root.get());
  thing->SetName("Thing");
  thing->Styles()->SetStyleSheet(sheet);
  thing->Styles()->SetHeader(own);
  EXPECT_EQ(thing->Styles()->Content(), fromSheet);
  TMemoryStream stream;
  WriteComponent(&stream, Root.get());
  std::string text = ObjectBinaryToText(
      std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  SCOPED_TRACE(text);
  EXPECT_NE(text.find("Styles.Header = Own"), std::string::npos);
  // The getter answers the sheet's style for this slot, but writing it would turn an inherited
  // style into an own one on reading, and later changes of the sheet would no longer show.
  EXPECT_EQ(text.find("Styles.Content"), std::string::npos);
  EXPECT_NE(text.find("BuiltIn = False"), std::string::npos);
  // Hiding inherited styles must last only as long as the writing; afterwards the getter has to
  // fall back on the sheet again.
  EXPECT_EQ(thing->Styles()->Content(), fromSheet);
  UnRegisterClasses({TStyledThing::StaticClass(), TTestStyleSheet::StaticClass()});
}

TEST_F(StylesTest, CaptionIsTheNameUnlessAnotherIsStored) {
  TTestStyleSheet* sheet = NewSheet("Sheet1");
  EXPECT_EQ(sheet->Caption(), "Sheet1");
  sheet->SetCaption("Koyu"_a);
  EXPECT_EQ(sheet->Caption(), "Koyu"_a);
  // Differs from the name only in case, so it counts as the name: nothing is stored, the caption
  // reads "Sheet1" again and it follows the rename below.
  sheet->SetCaption("SHEET1");
  EXPECT_EQ(sheet->Caption(), "Sheet1");
  EXPECT_FALSE(IsStoredProp(sheet, "Caption"));
  sheet->SetName("Renamed");
  EXPECT_EQ(sheet->Caption(), "Renamed");
  sheet->SetCaption("Other");
  EXPECT_TRUE(IsStoredProp(sheet, "Caption"));
  TTestStyleSheet* copy = NewSheet("Copy");
  TcxStyle* s = NewStyle("S");
  TTestStyleSheet* base = NewSheet("Base");
  sheet->Styles()->SetStyleSheet(base);
  sheet->Styles()->SetIndexedStyle(1, s);
  copy->Assign(sheet);
  EXPECT_EQ(copy->Caption(), "Other");
  EXPECT_EQ(copy->Styles()->StyleSheet(), base); // the base class copies the sheet only
  EXPECT_FALSE(copy->BuiltIn());
}

// ---------------------------------------------------------------------------------------------
TEST_F(StylesTest, ViewParamsTakeEachValueFromTheExplicitStyleTheSlotOrTheDefaults) {
  TcxStyle* slot = NewStyle("Slot", clRed);
  slot->Font()->SetName("Arial");
  TcxStyle* onlyText = NewStyle("OnlyText");
  onlyText->SetTextColor(clBlue);
  TcxStyle* full = NewStyle("Full", clYellow);
  full->SetTextColor(clLime);
  full->Font()->SetName("Tahoma");
  TBitmap tile;
  tile.SetSize(2, 2);
  full->SetBitmap(&tile);
  TTestStyles styles(nullptr);
  styles.SetIndexedStyle(1, slot);
  styles.SetIndexedStyle(2, full);
  struct Case {
    const char* Name;
    int Index;
    TcxStyle* Explicit;
    bool UseBitmap;
    TColor Color, TextColor;
    // Fonts and bitmaps are compared by address: the parameters must point to the very object of
    // the style or the defaults, and an equal copy would fail.
    TFont* Font;
    TBitmap* Bitmap;
    // 0 where colour, text colour and font are all found in the styles, and 1 where at least one
    // is missing. With slot 1 and OnlyText, red and Arial come from the slot and blue from the
    // explicit style, so the defaults are not needed.
    int DefaultCalls;
  };
  TFont* def = &styles.DefaultFont;
  const Case cases[] = {
      {"no style: defaults", 0, nullptr, false, clWindow, clWindowText, def, nullptr, 1},
      {"slot colour and font", 1, nullptr, false, clRed, clWindowText, slot->Font(), nullptr, 1},
      {"explicit text colour over the slot", 1, onlyText, false, clRed, clBlue, slot->Font(),
       nullptr, 0},
      {"explicit over defaults", 0, onlyText, false, clWindow, clBlue, def, nullptr, 1},
      {"everything set: no defaults", 2, nullptr, false, clYellow, clLime, full->Font(), nullptr,
       0},
      {"bitmap wanted and set", 2, nullptr, true, clYellow, clLime, full->Font(), full->Bitmap(),
       0},
      {"bitmap wanted, none set", 1, nullptr, true, clRed, clWindowText, slot->Font(), nullptr, 1},
      {"explicit wins where both set", 2, onlyText, false, clYellow, clBlue, full->Font(), nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    styles.SetUseBitmap(c.UseBitmap);
    // The counter runs on across calls, so it is reset to make each expected number stand for one
    // GetViewParams call.
    styles.DefaultCalls = 0;
    TcxViewStyleParams p;
    styles.GetViewParams(c.Index, nullptr, c.Explicit, p);
    EXPECT_EQ(p.Color, c.Color);
    EXPECT_EQ(p.TextColor, c.TextColor);
    EXPECT_EQ(p.Font, c.Font);
    EXPECT_EQ(p.Bitmap, c.Bitmap);
    EXPECT_EQ(styles.DefaultCalls, c.DefaultCalls);
  }
  EXPECT_EQ(styles.GetBitmap(2), full->Bitmap());
  EXPECT_EQ(styles.GetBitmap(1), nullptr);
  // The highest slot for which defaults were needed. Slots 0 and 1 asked for them, while slot 2 is
  // fully set and never did, so the answer is 1 and not 2.
  EXPECT_EQ(styles.MaxDefaultViewParamsIndex(), 1);
}

TEST_F(StylesTest, AControlFontChangeReachesTheSlotsThatUseTheDefaultFont) {
  TTestStyles styles(nullptr);
  TcxStyle* withFont = NewStyle("WithFont");
  withFont->Font()->SetName("Arial");
  styles.SetIndexedStyle(1, withFont);
  TcxViewStyleParams p;
  // Needing defaults for slot 3 raises the highest known slot to 3, and that bounds the slots
  // ControlFontChanged looks at. Without this call it would have no such range to report.
  styles.GetViewParams(3, nullptr, nullptr, p); // slots 0..3 now known
  styles.Log.clear();
  TFont other;
  styles.ControlFontChanged(nullptr, &other);
  EXPECT_TRUE(styles.Log.empty());
  styles.ControlFontChanged(nullptr, &styles.DefaultFont);
  // The changed font is the default one, so slots without a font of their own are reported. Slot 1
  // is left out because its style sets Arial.
  EXPECT_EQ(styles.Log, (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(styles.UsesDefaultFont(0));
  EXPECT_FALSE(styles.UsesDefaultFont(1));
}

// While designed, a sheet links the owners of its styles that live elsewhere (each once, at most
// three), so that the designer keeps them together; a sheet made while designing is built in.
TEST_F(StylesTest, ADesignedSheetLinksTheOtherOwnersOfItsStyles) {
  TTestRoot other1, other2, other3;
  // Must come before the sheet is made, since BuiltIn is settled at creation: the sheet made at
  // the end, with designing off, is not built in.
  Root->SetDesigning(true);
  TTestStyleSheet* sheet = NewSheet("Sheet");
  EXPECT_TRUE(sheet->BuiltIn());
  auto styleOf = [&](TComponent* Owner) {
    return static_cast<TcxStyle*>(Repository->NewItemFor(TcxStyle::StaticClass(), Owner));
  };
  struct {
    TComponent* StyleOwner;
    // Links expected after the step, in order of first appearance. An owner equal to the sheet's
    // own takes no link, and the second style of other1 adds none.
    TComponent* Links[3];
  } steps[] = {
      {Root.get(), {nullptr, nullptr, nullptr}}, {&other1, {&other1, nullptr, nullptr}},
      {&other1, {&other1, nullptr, nullptr}},    {&other2, {&other1, &other2, nullptr}},
      {&other3, {&other1, &other2, &other3}},
  };
  int index = 0;
  for (auto& s : steps) {
    SCOPED_TRACE(index);
    sheet->Styles()->SetSlot(index++, styleOf(s.StyleOwner));
    EXPECT_EQ(sheet->FakeComponentLink1(), s.Links[0]);
    EXPECT_EQ(sheet->FakeComponentLink2(), s.Links[1]);
    EXPECT_EQ(sheet->FakeComponentLink3(), s.Links[2]);
  }
  // A fourth foreign owner is dropped; at run time the links stay as they are.
  TTestRoot other4;
  sheet->Styles()->SetSlot(index, styleOf(&other4));
  EXPECT_EQ(sheet->FakeComponentLink3(), &other3);
  Root->SetDesigning(false);
  sheet->Styles()->SetSlot(1, nullptr);
  // Slot 3 held the only style of other2, so an update would have dropped the second link. The
  // link for other1 proves less, because slot 2 still has a style of that owner.
  sheet->Styles()->SetSlot(3, nullptr);
  EXPECT_EQ(sheet->FakeComponentLink1(), &other1);
  EXPECT_EQ(sheet->FakeComponentLink2(), &other2);
  EXPECT_FALSE(NewSheet("RunTimeSheet")->BuiltIn());
  // Styles of the other owners go with their repository before those owners go.
  delete Repository;
}

namespace {
// Records its name when told; may take another listener off the style first.
class TNamedObserver : public TInterfacedPersistent, public IcxStyleObserver {
public:
  TNamedObserver(std::vector<std::string>& ALog, const char* AName) : Log(ALog), Name(AName) {}
  // A reference to one list shared by the observers, so that the order in which different
  // observers are told can be seen.
  std::vector<std::string>& Log;
  std::string Name;
  TcxCustomStyle* Style = nullptr;
  IcxStyleObserver* Removes = nullptr;
  void StyleValuesChanged(TcxCustomStyle*) override { Told("values"); }
  void StyleDestroying(TcxCustomStyle*) override { Told("destroying"); }

private:
  void Told(const char* What) {
    Log.push_back(Name + " " + What);
    // The entry is logged before the removal, and std::exchange clears Removes first, so the
    // removal happens once even if the observer is told again. Style must be set whenever Removes
    // is.
    if (Removes) Style->RemoveListener(std::exchange(Removes, nullptr));
  }
};
} // namespace

// Listeners are told last to first; one taken off by another before its turn is not told, and
// none is told twice.
TEST_F(StylesTest, AListenerTakenOffByAnotherIsNotToldAndNoneIsToldTwice) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    std::vector<std::string> log;
    // The names differ because the style of the first round is still alive in the second and has
    // the same owner.
    TcxStyle* style = NewStyle(destroy ? "Destroyed" : "Changed");
    TNamedObserver a(log, "a"), b(log, "b"), c(log, "c");
    for (TNamedObserver* o : {&a, &b, &c}) {
      o->Style = style;
      style->AddListener(o);
    }
    // With the list a, b, c, c is told first and takes a off, which moves b to position 0 and c to
    // 1. A walk that simply stepped down to position 1 would tell c again, and the expected log
    // rules that out.
    c.Removes = &a;
    const std::string what = destroy ? " destroying" : " values";
    if (destroy) delete style;
    else style->SetColor(clRed);
    EXPECT_EQ(log, (std::vector<std::string>{"c" + what, "b" + what}));
    // After a destroy round there is no style left to unregister from. Otherwise b and c must come
    // off before they go out of scope, and a is already off.
    if (!destroy) {
      for (TNamedObserver* o : {&b, &c}) style->RemoveListener(o);
    }
  }
}
