// Print styles and the style manager: the list and its current style, defining (cloning)
// styles with unique captions, the papers a style offers, and the storage file read back,
// including files of another version, cut short or damaged.

#include "printing/engine/dxPSStyles.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// Records the page changes a manager publishes.
class TPageParamsLog : public TdxEventSubscriber {
  DECLARE_CLASS(TPageParamsLog, TdxEventSubscriber)
public:
  // The subscription starts with construction, so a test creates the log at the point from which
  // it wants to record.
  TPageParamsLog() : TdxEventSubscriber({TdxEventClass::Of<TdxSMPageParamsChangedEvent>()}) {}
  void HandleEvent() override {
    auto* e = static_cast<TdxSMPageParamsChangedEvent*>(ActiveEvent());
    // Caption and codes are copied out as values, so entries can be compared once the event is
    // over. An event without a style is logged with an empty caption.
    Seen.push_back({e->Style() ? e->Style()->StyleCaption() : "", e->UpdateCodes()});
  }
  std::vector<std::pair<std::string, int>> Seen;
};
IMPLEMENT_CLASS(TPageParamsLog, TdxEventSubscriber)

// A root that stores what it owns, as a form does (components with a parent are stored by it).
class TStylesRoot : public TComponent {
  DECLARE_CLASS(TStylesRoot, TComponent)
public:
  explicit TStylesRoot(TComponent* AOwner) : TComponent(AOwner) {}
  // Passing over a component that has a parent avoids writing it twice, once here and once through
  // that parent. Root is not needed, but the override fixes the signature.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
    (void)Root;
  }
};
IMPLEMENT_CLASS_FACTORY(TStylesRoot, TComponent)

// A manager and its styles on one owner, with the notifications counted.
class StylesTest : public ::testing::Test {
protected:
  struct TLog : TObject {
    int ListChanges = 0, CurrentChanges = 0;
    std::vector<std::string> Reports;
    void ListChanged(TObject*) { ++ListChanges; }
    void CurrentChanged(TObject*) { ++CurrentChanges; }
    // This must run while an exception is being handled: the bare throw raises that exception
    // again so that its message can be read here. With none in flight, the throw would end the
    // program. Only Exception and its descendants are caught.
    void HandleException(TObject*) {
      try {
        throw;
      } catch (const Exception& e) {
        Reports.push_back(e.Message());
      }
    }
  };
  void SetUp() override {
    Manager = new TdxPrintStyleManager(Root.get());
    Manager->SetName("Manager");
    Manager->SetOnStyleListChanged(MakeEvent<&TLog::ListChanged>(&Log));
    Manager->SetOnChangeCurrentStyle(MakeEvent<&TLog::CurrentChanged>(&Log));
    // The application handler is global. It is swapped for one that collects messages in
    // Log.Reports, and TearDown puts the earlier one back.
    SavedHandler = ApplicationHandleException;
    ApplicationHandleException = MakeEvent<&TLog::HandleException>(&Log);
  }
  void TearDown() override { ApplicationHandleException = SavedHandler; }
  // The style is owned by Root, not by the manager. It joins the manager as the last step, so its
  // caption is already set when the list notification goes out.
  TBasedxPrintStyle* AddStyle(const AnsiString& Caption, TdxPrintStyleManager* To = nullptr) {
    auto* s = new TBasedxPrintStyle(Root.get());
    s->SetStyleCaption(Caption);
    s->SetManager(To ? To : Manager);
    return s;
  }
  std::vector<std::string> Captions(TdxPrintStyleManager* M = nullptr) const {
    M = M ? M : Manager;
    std::vector<std::string> out;
    for (int i = 0; i < M->Count(); ++i) out.push_back(M->Styles(i)->StyleCaption());
    return out;
  }
  // Gives the bytes SaveToStream writes as a string, so that tests can cut them short or change
  // single ones.
  std::string Stored() {
    TStringStream s("");
    Manager->SaveToStream(&s);
    return s.DataString();
  }

  // Owns the manager and the styles the helpers create. It is a TStylesRoot because one test
  // streams it the way a form is streamed.
  std::unique_ptr<TComponent> Root = std::make_unique<TStylesRoot>(nullptr);
  TdxPrintStyleManager* Manager = nullptr;
  TLog Log;
  TNotifyEvent SavedHandler;
};

TEST_F(StylesTest, TheFirstStyleAddedIsCurrentAndRemovalPassesItOn) {
  TBasedxPrintStyle* a = AddStyle("A");
  TBasedxPrintStyle* b = AddStyle("B");
  AddStyle("C");
  EXPECT_EQ(Manager->CurrentStyle(), a);
  EXPECT_TRUE(a->IsCurrentStyle());
  EXPECT_EQ(Log.ListChanges, 3);
  delete a;
  EXPECT_EQ(Manager->CurrentStyle(), b); // the style now at the removed one's index
  EXPECT_EQ(Manager->CurrentStyleIndex(), 0);
  // Two styles are left, so 99 is limited to the last index, 1, which is C.
  Manager->SetCurrentStyleIndex(99);
  EXPECT_EQ(Manager->CurrentStyle()->StyleCaption(), "C");
  delete Manager->CurrentStyle(); // the last one: the one before it takes over
  EXPECT_EQ(Manager->CurrentStyle(), b);
  // A negative index is limited to 0 while there is a style to select; the -1 checked further down
  // belongs to the empty list.
  Manager->SetCurrentStyleIndex(-5);
  EXPECT_EQ(Manager->CurrentStyleIndex(), 0);
  // The count is only required to grow, so Clear is free to notify more than once.
  int before = Log.CurrentChanges;
  Manager->Clear();
  EXPECT_EQ(Manager->CurrentStyle(), nullptr);
  EXPECT_EQ(Manager->CurrentStyleIndex(), -1);
  EXPECT_GT(Log.CurrentChanges, before);
}

TEST_F(StylesTest, IndexesAndCurrentStylesStayWithinTheList) {
  TBasedxPrintStyle* a = AddStyle("A");
  AddStyle("B");
  AddStyle("C");
  // The position is limited to the list at both ends: with three styles 99 means index 2, and the
  // -3 below means index 0.
  a->SetIndex(99);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"B", "C", "A"}));
  a->SetIndex(-3);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C"}));
  TdxPrintStyleManager other(Root.get());
  TBasedxPrintStyle* foreign = AddStyle("X", &other);
  // A style of another manager is refused without an error, and A stays current.
  Manager->SetCurrentStyle(foreign);
  EXPECT_EQ(Manager->CurrentStyle(), a);
  EXPECT_EQ(foreign->Index(), 0);
  TBasedxPrintStyle free(nullptr);
  EXPECT_EQ(free.Index(), -1);
  free.SetIsCurrentStyle(true); // no manager: nothing
  Manager->Styles(2)->SetIsCurrentStyle(true);
  EXPECT_EQ(Manager->CurrentStyleIndex(), 2);
  // With three styles the last index is 2. Reading index 3 raises, unlike DeleteStyle below, which
  // passes over an index outside the list.
  EXPECT_THROW(Manager->Styles(3), EListError);
  Manager->DeleteStyle(7); // ignored
  EXPECT_EQ(Manager->Count(), 3);
}

TEST_F(StylesTest, DefinedStylesGetUniqueCaptionsWhateverTheyHold) {
  struct Case {
    const char* Name;
    const char* Prefix; // null: the default "Copy (%d) of "
    const char* Caption;
    std::vector<std::string> Copies; // captions of three clones of the first style
  };
  // The first copy drops the number, together with its parentheses where it has them, and later
  // copies count from 2. A prefix without %d gets the number at the end instead. Captions stop at
  // 31 characters: "Copy (2) of " takes 12 and leaves 19 for the source's caption. In the last
  // case 27 characters of the prefix and the 4 of " (2)" make up the 31, so the copies still
  // differ.
  const Case cases[] = {
      {"default prefix",
       nullptr,
       "Standard",
       {"Copy of Standard", "Copy (2) of Standard", "Copy (3) of Standard"}},
      {"a caption that looks like a format",
       nullptr,
       "%d%s%n",
       {"Copy of %d%s%n", "Copy (2) of %d%s%n", "Copy (3) of %d%s%n"}},
      {"a prefix without a number",
       "Clone of ",
       "Standard",
       {"Clone of Standard", "Clone of Standard (2)", "Clone of Standard (3)"}},
      {"a prefix holding other formats",
       "%s copy %d: ",
       "A",
       {"%s copy : A", "%s copy 2: A", "%s copy 3: A"}},
      {"captions cut to 31 characters",
       nullptr,
       "A caption far longer than thirty-one",
       {"Copy of A caption far longer th", "Copy (2) of A caption far longe",
        "Copy (3) of A caption far longe"}},
      {"a cut prefix keeps the number at the end",
       "A prefix of thirty characters %d",
       "S",
       {"A prefix of thirty characters S", "A prefix of thirty characte (2)",
        "A prefix of thirty characte (3)"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // Styles left from the case before would still hold captions, and so change the numbers given
    // to the new copies.
    Manager->Clear();
    if (k.Prefix) Manager->SetCloneStyleCaptionPrefix(k.Prefix);
    else Manager->SetCloneStyleCaptionPrefix("Copy (%d) of ");
    TBasedxPrintStyle* source = AddStyle(k.Caption);
    source->SetDescription("described");
    for (size_t i = 0; i < k.Copies.size(); ++i) {
      // The source stays at index 0 and each copy goes right after it, at index 1, pushing earlier
      // copies back. After two rounds the list is source, copy 2, copy 1, so the number does not
      // follow the position.
      TBasedxPrintStyle* copy = Manager->BeginDefineStyle(0);
      ASSERT_NE(copy, nullptr);
      EXPECT_TRUE(copy->Cloning());
      EXPECT_EQ(copy->Index(), 1);
      EXPECT_EQ(copy->Description(), "described");
      EXPECT_EQ(copy->StyleCaption(), k.Copies[i]);
      // Each BeginDefineStyle that returned a style needs this call: it ends the cloning state and
      // lets the held list notification out.
      Manager->EndDefineStyle(copy);
      EXPECT_FALSE(copy->Cloning());
    }
  }
}

TEST_F(StylesTest, DefiningAStyleHoldsTheNotificationsUntilItEnds) {
  AddStyle("A");
  AddStyle("B");
  // Two additions make this 2. It stays 2 after BeginDefineStyle although the new style is already
  // in the list, and EndDefineStyle brings it to 3.
  int before = Log.ListChanges;
  // -1: a new style of the default class at the front; a list index: a copy after it.
  TBasedxPrintStyle* fresh = Manager->BeginDefineStyle(-1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->ClassType(), TClass(TdxPrintStyleManager::GetDefaultStyleClass()));
  EXPECT_EQ(fresh->Index(), 0);
  // Its caption is the class's own (the standard style's, once the engine has started).
  EXPECT_EQ(fresh->StyleCaption(),
            TdxPrintStyleManager::GetDefaultStyleClass().Create(nullptr)->StyleCaption());
  EXPECT_EQ(fresh->Owner(), Root.get());
  EXPECT_EQ(Log.ListChanges, before);
  Manager->EndDefineStyle(fresh);
  EXPECT_EQ(Log.ListChanges, before + 1);
  // Three styles are in the list by now, so 3 is the first index past the end, and -2 lies just
  // below the special -1. A refused call returns null and no EndDefineStyle follows it, so it must
  // not leave the manager locked.
  for (int bad : {-2, 3, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Manager->BeginDefineStyle(bad), nullptr);
    EXPECT_FALSE(Manager->IsUpdateLocked());
  }
  EXPECT_EQ(Manager->Count(), 3);
}

TEST_F(StylesTest, DeletingUserStylesKeepsTheBuiltInOnes) {
  // A style counts as a user style until it is marked built in. Mixing the two kinds shows that
  // the remaining ones keep their order.
  AddStyle("Built in 1")->SetBuiltInStyle(true);
  AddStyle("User 1");
  AddStyle("Built in 2")->SetBuiltInStyle(true);
  AddStyle("User 2");
  EXPECT_TRUE(Manager->HasUserStyles());
  int before = Log.ListChanges;
  Manager->DeleteUserStyles();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Built in 1", "Built in 2"}));
  EXPECT_EQ(Log.ListChanges, before + 1); // once, at the end
  EXPECT_FALSE(Manager->HasUserStyles());
}

TEST_F(StylesTest, TheStorageFileKeepsEveryStyleAndTheCurrentOne) {
  Manager->SetVersion(3);
  TBasedxPrintStyle* a = AddStyle("Portrait A4");
  // With millimetres as the unit, page measures are in thousandths: the margins of 20000 and 15000
  // below are 20 mm and 15 mm. Paper 9 is A4.
  a->PrinterPage()->SetMeasurementUnits(muMillimeters);
  a->PrinterPage()->SetDMPaper(9);
  a->PrinterPage()->Margins()->SetRect(TRect(20000, 15000, 20000, 15000));
  a->PrinterPage()->PageHeader()->CenterTitle()->SetText("[Page # of Pages #]");
  a->SetAllowChangePaper(false);
  TBasedxPrintStyle* b = AddStyle("Landscape");
  b->PrinterPage()->SetOrientation(poLandscape);
  b->SetBuiltInStyle(true);
  // A single red pixel in a 2 x 2 bitmap is enough to recognise the glyph after the round trip.
  TBitmap glyph;
  glyph.SetSize(2, 2);
  glyph.Canvas()->SetPixels(1, 1, clRed);
  b->SetStyleGlyph(&glyph);
  Manager->SetCurrentStyle(b);
  std::string file = Stored();
  ASSERT_GE(file.size(), 8u);
  // The file opens with two 32-bit integers, low byte first: the version, 3, and the current
  // index, 1 for b. The length 8 is passed because the literal contains zero bytes, at which a
  // plain C string would end.
  EXPECT_EQ(file.substr(0, 8), std::string("\x03\0\0\0\x01\0\0\0", 8));

  TComponent otherRoot(nullptr);
  TdxPrintStyleManager copy(&otherRoot);
  // The reader's version has to equal the stored one; otherwise the load stops with
  // slOtherVersion.
  copy.SetVersion(3);
  // This style is in the receiving manager before the load. It is missing from the captions
  // afterwards, which shows that loading replaces the list and does not add to it.
  auto* old = new TBasedxPrintStyle(&otherRoot);
  old->SetManager(&copy);
  TStringStream in(file);
  ASSERT_EQ(copy.LoadFromStream(&in), slLoaded);
  EXPECT_EQ(Captions(&copy), (std::vector<std::string>{"Portrait A4", "Landscape"}));
  EXPECT_EQ(copy.CurrentStyleIndex(), 1);
  TBasedxPrintStyle* a2 = copy.Styles(0);
  TBasedxPrintStyle* b2 = copy.Styles(1);
  // Loaded styles belong to the owner of the receiving manager, while the manager only lists them.
  EXPECT_EQ(a2->Owner(), &otherRoot);
  EXPECT_EQ(a2->Manager(), &copy);
  EXPECT_TRUE(a2->PrinterPage()->IsEqual(a->PrinterPage()));
  EXPECT_EQ(a2->PrinterPage()->PageHeader()->CenterTitle()->Text(),
            a->PrinterPage()->PageHeader()->CenterTitle()->Text());
  EXPECT_FALSE(a2->AllowChangePaper());
  EXPECT_FALSE(a2->BuiltInStyle());
  EXPECT_TRUE(b2->BuiltInStyle());
  EXPECT_EQ(b2->PrinterPage()->Orientation(), poLandscape);
  ASSERT_EQ(b2->StyleGlyph()->Width(), 2);
  EXPECT_EQ(b2->StyleGlyph()->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(copy.Name(), ""); // the stored name is not taken
  EXPECT_TRUE(Log.Reports.empty());
}

TEST_F(StylesTest, AStorageFileThatCannotBeReadLeavesTheStylesAsTheyWere) {
  // The version, the order, the current index and the scale of 70 are what a load that stopped
  // halfway could disturb; each case below checks the list against them.
  Manager->SetVersion(2);
  AddStyle("One");
  AddStyle("Two")->PrinterPage()->SetScaleFactor(70);
  Manager->SetCurrentStyleIndex(1);
  const std::string good = Stored();
  std::string otherClass = good;
  size_t at = otherClass.find("TBasedxPrintStyle");
  ASSERT_NE(at, std::string::npos);
  // Offset 16 is the last letter of the 17-character class name. Changing it in place keeps the
  // length, so the rest of the file stays readable and only the class lookup fails.
  otherClass[at + 16] = 'X';
  std::string badGlyph = good;
  std::string badVersion = good;
  // The first byte is the low one of the version, so the stored 2 becomes 1.
  badVersion[0] = 1;
  // The second style's page, cut off in the middle.
  size_t second = good.find("Two");
  // Everything before this caption, the first style included, is intact. The file cut 10 bytes
  // further on therefore breaks off when one style may already have been read, and that one must
  // not reach the manager.
  ASSERT_NE(second, std::string::npos);
  struct Case {
    const char* Name;
    std::string File;
    TdxStyleStorageLoad Expected;
    const char* Reason; // part of the reported message; null: nothing reported
  };
  // The header takes 8 bytes, so files of 0 and 5 bytes are reported as too short, while one of
  // exactly 8 gets past that check and fails on what should follow. Another version is an expected
  // outcome, not damage, and is therefore not reported.
  const Case cases[] = {
      {"another version", badVersion, slOtherVersion, nullptr},
      {"empty", "", slDamaged, "too short (0 bytes)"},
      {"cut inside the header", good.substr(0, 5), slDamaged, "too short (5 bytes)"},
      {"only the header", good.substr(0, 8), slDamaged, "cannot be read"},
      {"cut inside a style", good.substr(0, second + 10), slDamaged, "cannot be read"},
      {"a class nobody registered", otherClass, slDamaged, "TBasedxPrintStylX"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // Emptied for each case, so that the count of exactly one report below belongs to this file
    // alone.
    Log.Reports.clear();
    TStringStream in(k.File);
    EXPECT_EQ(Manager->LoadFromStream(&in), k.Expected);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Manager->CurrentStyleIndex(), 1);
    EXPECT_EQ(Manager->Styles(1)->PrinterPage()->ScaleFactor(), 70);
    EXPECT_EQ(Manager->Styles(0)->Owner(), Root.get());
    EXPECT_EQ(Manager->Name(), "Manager");
    if (!k.Reason) {
      EXPECT_TRUE(Log.Reports.empty());
    } else {
      ASSERT_EQ(Log.Reports.size(), 1u);
      EXPECT_NE(Log.Reports[0].find(k.Reason), std::string::npos) << Log.Reports[0];
    }
  }
  // Without an application handler the reason is raised, the styles still as they were.
  ApplicationHandleException = nullptr;
  TStringStream cut(good.substr(0, second + 10));
  EXPECT_THROW(Manager->LoadFromStream(&cut), EdxPrintStyleStorage);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(StylesTest, AStoredCurrentIndexOutsideTheListIsLimitedToIt) {
  AddStyle("One");
  AddStyle("Two");
  std::string file = Stored();
  // The list has two styles, so 77 is limited to the last index, 1, and -9 to the first, 0.
  for (auto [index, expected] : {std::pair{77, 1}, std::pair{-9, 0}}) {
    SCOPED_TRACE(index);
    // The index fills bytes 4 to 7, low byte first, and the upper three have to carry the sign: 77
    // becomes 4D 00 00 00 and -9 becomes F7 FF FF FF. The version bytes before it stay as they
    // are, so the load gets as far as the index.
    file[4] = char(index);
    file[5] = file[6] = file[7] = char(index < 0 ? 0xFF : 0);
    TStringStream in(file);
    ASSERT_EQ(Manager->LoadFromStream(&in), slLoaded);
    EXPECT_EQ(Manager->CurrentStyleIndex(), expected);
  }
}

TEST_F(StylesTest, FilteredPapersAlwaysOfferTheStylesOwnPaper) {
  detail::SetPrintBackend(std::make_shared<TOnePrinter>(300));
  // Runs on leaving the test, also when an ASSERT returns early. The printer list is refreshed
  // after the backend is reset, so later tests do not see this printer's papers.
  TScopeExit restore([] {
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  });
  GetPrintDevice()->Refresh();
  TStringList* papers = GetPrintDevice()->GetPapers();
  ASSERT_NE(papers, nullptr);
  std::vector<std::string> all;
  for (int i = 0; i < papers->Count(); ++i) all.push_back(papers->Strings(i));
  // The exact order matters further down, where Objects(1) is taken as the custom entry.
  ASSERT_EQ(all, (std::vector<std::string>{"A4", "Custom Size"}));

  TBasedxPrintStyle* style = AddStyle("S");
  TdxPrinterPage* page = style->PrinterPage();
  page->SetMeasurementUnits(muMillimeters);
  page->SetDMPaper(9);
  // Accept stays false, so this filter refuses every paper it is asked about. Whatever is still
  // offered is there because the page itself uses it.
  struct TFilter : TObject {
    bool Accept = false;
    void Filter(TBasedxPrintStyle*, const TdxPaperInfo*, bool& Supported) { Supported = Accept; }
  } filter;
  // Works on the style by reference, so each call reflects the handler and the page size in force
  // at that moment.
  auto filtered = [&] {
    TStringList out;
    GetFilteredPapers(style, &out);
    std::vector<std::string> names;
    for (int i = 0; i < out.Count(); ++i) names.push_back(out.Strings(i));
    return names;
  };
  EXPECT_EQ(filtered(), all); // no handler: everything
  style->OnFilterPaper = MakeEvent<&TFilter::Filter>(&filter);
  EXPECT_EQ(filtered(), (std::vector<std::string>{"A4"}));
  // A page of a custom size: the custom entry takes its size and stays offered.
  page->PageSize()->SetPoint(TPoint(150000, 200000));
  // A size that is not the A4 one moves the page from paper 9 to 256, the code of a user-defined
  // paper.
  ASSERT_EQ(page->DMPaper(), 256);
  EXPECT_EQ(filtered(), (std::vector<std::string>{"Custom Size"}));
  auto* custom = static_cast<TdxPaperInfo*>(papers->Objects(1));
  // The page measures in thousandths of a millimetre and the paper entry in tenths, so 150000 x
  // 200000 becomes 1500 x 2000, which is 150 x 200 mm.
  EXPECT_EQ(custom->Size(), TPoint(1500, 2000));
}

TEST_F(StylesTest, OnlyTheCurrentStylesPageChangesReachTheManager) {
  TBasedxPrintStyle* a = AddStyle("A");
  TBasedxPrintStyle* b = AddStyle("B");
  // Created only after both styles are in the list, so that nothing published while adding them is
  // recorded.
  TPageParamsLog log;
  // A, added first, is the current style, so this change to B's page stays unpublished.
  b->PrinterPage()->SetScaleFactor(50);
  EXPECT_TRUE(log.Seen.empty());
  a->PrinterPage()->SetScaleFactor(50);
  // The new margin is taken from the old one plus 10, so it surely differs and publishes a change.
  // Only the left side moves, hence ucMarginLeft alone.
  a->PrinterPage()->Margins()->SetLeft(a->PrinterPage()->Margins()->Left() + 10);
  Manager->SetCurrentStyle(b); // a new current style: everything changed
  EXPECT_EQ(log.Seen, (std::vector<std::pair<std::string, int>>{
                          {"A", ucScale}, {"A", ucMarginLeft}, {"B", ucAll}}));
}

TEST_F(StylesTest, AFormStoresItsStylesInsideTheirManager) {
  TBasedxPrintStyle* a = AddStyle("Stored");
  // The name is what the stored text is searched for below, in the line that opens the style's
  // object.
  a->SetName("Style1");
  a->SetDescription("kept");
  std::string text;
  {
    TStringStream out("");
    WriteComponentText(&out, Root.get());
    text = out.DataString();
  }
  size_t manager = text.find("object Manager: TdxPrintStyleManager");
  size_t style = text.find("object Style1: TBasedxPrintStyle");
  ASSERT_NE(manager, std::string::npos) << text;
  ASSERT_NE(style, std::string::npos) << text;
  // The manager's object has to open before the style's if the style is written inside it.
  EXPECT_LT(manager, style);
  EXPECT_NE(text.find("BuiltInStyle = False"), std::string::npos) << text;
  EXPECT_EQ(text.find("AutoHFTextEntries"), std::string::npos) << "the defaults are not stored";

  TStylesRoot copy(nullptr);
  TStringStream in(text);
  ReadComponentText(&in, &copy);
  // Reading creates the components anew under copy and gives them their stored names, so the
  // manager is looked up by name.
  auto* m = dynamic_cast<TdxPrintStyleManager*>(copy.FindComponent("Manager"));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->Count(), 1);
  EXPECT_EQ(m->Styles(0)->Description(), "kept");
  EXPECT_EQ(m->Styles(0)->Owner(), &copy);
  EXPECT_EQ(m->CurrentStyle(), m->Styles(0));
}

TEST_F(StylesTest, AnAutoSavingManagerSavesOnceWhenItsOwnerGoes) {
  TempDir dir;
  const std::string file = dir.File("styles.dat");
  {
    // The owner lives only in this block, so that its destruction, and the save it sets off, is
    // over before the file is read.
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* m = new TdxPrintStyleManager(owner.get());
    m->SetAutoSave(true);
    m->SetStorageName(file);
    for (const char* caption : {"First", "Second"}) {
      auto* style = new TBasedxPrintStyle(owner.get());
      style->SetStyleCaption(caption);
      style->SetManager(m);
    }
    m->SetCurrentStyleIndex(1);
  } // the owner frees its styles and the manager: the first of them to go saves
  TStringStream saved(ReadFileBytes(file));
  ASSERT_GE(saved.Size(), 8);
  TComponent owner(nullptr);
  auto* m = new TdxPrintStyleManager(&owner);
  m->SetStorageName(file);
  EXPECT_EQ(m->LoadFromFile(file), slLoaded);
  // Both captions are in the file, so the save took place before either style had left the list,
  // and no later save with fewer styles replaced it.
  EXPECT_EQ(Captions(m), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(m->CurrentStyleIndex(), 1);
  // A file that does not exist has a result of its own, and the styles loaded before stay.
  EXPECT_EQ(m->LoadFromFile(dir.File("missing.dat")), slNoFile);
  EXPECT_EQ(Captions(m), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(StylesTest, AutoTextEntriesLiveInTheRegistryUnderThePrintingRoot) {
  TempDir dir;
  // Declared after dir, so it ends before the temporary directory its path lies in is cleaned up.
  ConfigHomeScope home{dir.File("config")};
  TdxPSEngine* engine = GetPSEngine();
  // The engine is shared by the whole test program, so its run-time root is put back when the test
  // ends.
  AnsiString savedRoot = engine->RunTimeRegistryPath();
  TScopeExit restoreRoot([&] { engine->SetRunTimeRegistryPath(savedRoot); });
  struct TEntriesLog : TdxHFTextEntriesChangedSubscriber {
    TEntriesLog()
        : TdxHFTextEntriesChangedSubscriber({TdxEventClass::Of<TdxHFTextEntriesChangedEvent>()}) {
      // The object is its own handler: an event reaching the subscriber calls Changed on it.
      OnHFTextEntriesChanged = MakeEvent<&TEntriesLog::Changed>(this);
    }
    void Changed() { ++Count; }
    int Count = 0;
  } events;
  TStringList defaults;
  GetDefaultAutoHFTextEntries(&defaults);
  ASSERT_GT(defaults.Count(), 0);
  EXPECT_EQ(Manager->AutoHFTextEntries()->Text(), defaults.Text());
  Manager->AutoHFTextEntries()->Add(defaults.Strings(0)); // a duplicate: ignored
  EXPECT_EQ(Manager->AutoHFTextEntries()->Count(), defaults.Count());
  Manager->AutoHFTextEntries()->Add("Page [Page #], left, right");
  // Only the arrival of an event matters here, not how many the additions caused.
  EXPECT_GT(events.Count, 0);

  // Without a root nothing is stored; with one, a manager going writes its entries and a
  // loaded one of the same name reads them.
  engine->SetRunTimeRegistryPath("Software\\Tavro\\Printing");
  {
    TComponent owner(nullptr);
    auto* m = new TdxPrintStyleManager(&owner);
    m->SetName("Shared");
    // The defaults are removed first, so that the single entry read back later cannot be confused
    // with them.
    m->AutoHFTextEntries()->Clear();
    m->AutoHFTextEntries()->Add("only this");
  }
  TComponent owner(nullptr);
  auto* m = new TdxPrintStyleManager(&owner);
  m->SetName("Shared");
  // Nothing is streamed here, so Loaded is called by hand. The name has to be set before it,
  // because the entries are looked up under the manager's name.
  m->Loaded();
  EXPECT_EQ(m->AutoHFTextEntries()->Text(), "only this\r\n");
  auto* fresh = new TdxPrintStyleManager(&owner);
  fresh->SetName("Other");
  fresh->Loaded(); // no key of its own: the defaults stay
  EXPECT_EQ(fresh->AutoHFTextEntries()->Text(), defaults.Text());
}

TEST_F(StylesTest, TheDialogsGetTheStyleOrTheManagerAndWhatToShow) {
  TdxPSDialogs saved = dxPSDialogs();
  // dxPSDialogs gives access to one shared table of hooks. The whole table is saved and written
  // back, so hooks set or cleared here do not reach other tests.
  TScopeExit restore([saved] { dxPSDialogs() = saved; });
  // Being static, this and the next variable can be used in the lambdas below without a capture.
  static TdxPageSetupDlgData GPageSetup;
  static TdxDefinePrintStylesDlgData GDefine;
  dxPSDialogs().ExecutePageSetupDialog = [](TdxPageSetupDlgData& D) {
    // The copy is taken before the hook changes anything, so it shows what the caller passed in.
    GPageSetup = D;
    D.PrintClicked = true;
    return true;
  };
  dxPSDialogs().ShowDefinePrintStylesDialog = [](TdxDefinePrintStylesDlgData& D) {
    GDefine = D;
    // The hook reports a click on Preview and still returns false: the flag has to reach the
    // caller whatever the result is.
    D.PreviewBtnClicked = true;
    return false;
  };
  TBasedxPrintStyle* style = AddStyle("S");
  TComponent dialog(nullptr);
  Manager->SetPageSetupDialog(&dialog);
  bool preview = false, print = false;
  // The pointers decide which buttons the dialog offers. The null one hides Preview, the other
  // shows Print and receives PrintClicked.
  EXPECT_TRUE(style->PageSetup(1, nullptr, &print));
  EXPECT_EQ(GPageSetup.PrintStyle, style);
  EXPECT_EQ(GPageSetup.Dialog, &dialog);
  EXPECT_EQ(GPageSetup.ActivePageIndex, 1);
  EXPECT_FALSE(GPageSetup.ShowPreviewButton);
  EXPECT_TRUE(GPageSetup.ShowPrintButton);
  EXPECT_TRUE(GPageSetup.ShowStyleCaption);
  EXPECT_TRUE(print);
  TBasedxPrintStyle free(nullptr);
  // The pointers are the other way round now. The hook sets PrintClicked again, and with a null
  // pointer that result has to be dropped.
  free.PageSetup(0, &preview, nullptr);
  EXPECT_FALSE(GPageSetup.ShowStyleCaption); // no manager
  EXPECT_EQ(GPageSetup.Dialog, nullptr);

  Manager->SetHelpContext(7);
  Manager->SetTitle("Baskı Stilleri"_a);
  int before = Log.ListChanges;
  EXPECT_FALSE(Manager->DefinePrintStyles(&preview, &print));
  EXPECT_EQ(GDefine.StyleManager, Manager);
  EXPECT_EQ(GDefine.HelpContext, 7);
  EXPECT_EQ(GDefine.Title, "Baskı Stilleri"_a);
  EXPECT_TRUE(preview);
  EXPECT_FALSE(print);
  // Still unchanged on return: the notification waits in the message queue, and PumpPending
  // delivers it as a single one.
  EXPECT_EQ(Log.ListChanges, before);
  PumpPending(); // the deferred notifications
  EXPECT_EQ(Log.ListChanges, before + 1);

  // Missing dialogs are treated differently: editing the auto text raises an exception, while the
  // style's options call only returns false.
  dxPSDialogs().ShowAutoTextDialog = nullptr;
  EXPECT_THROW(Manager->EditAutoHFTextEntries(), EdxPSDialogMissing);
  dxPSDialogs().ExecutePrintStyleOptionsDialog = nullptr;
  EXPECT_FALSE(style->ExecuteOptionsDialog());
}

TEST_F(StylesTest, ASettingChangeConvertsPagesOfDefaultUnitsToTheNewSystem) {
  LCID savedLocale = GetThreadLocale();
  // The locale is restored before the default page is reset, because that page follows the
  // measurement system and has switched to inches by the end of this test.
  TScopeExit restore([savedLocale] {
    SetThreadLocale(savedLocale);
    ResetDefaultPrinterPage();
  });
  ASSERT_TRUE(SetThreadLocale(LANG_TURKISH_TR)); // metric
  TBasedxPrintStyle* style = AddStyle("S");
  TdxPrinterPage* page = style->PrinterPage();
  page->SetMeasurementUnits(muDefault);
  // Under the metric locale these are thousandths of a millimetre: 12.7 mm is half an inch and
  // 25.4 mm a whole one. They become exactly 500 and 1000 thousandths of an inch, so no rounding
  // blurs the comparison.
  page->Margins()->SetRect(TRect(12700, 25400, 12700, 12700));
  ASSERT_TRUE(SetThreadLocale(LANG_ENGLISH_US)); // inches
  // This message tells a window that a system setting has changed. It is posted, so the conversion
  // happens inside PumpPending.
  PostMessage(Manager->WindowHandle(), WM_WININICHANGE, 0, 0);
  PumpPending();
  EXPECT_EQ(page->LastMeasurementUnits(), muInches);
  EXPECT_EQ(page->Margins()->Rect(), TRect(500, 1000, 500, 500));
  // The default page follows the new system too.
  EXPECT_EQ(GetDefaultPrinterPage()->Margins()->Rect(), TRect(500, 500, 500, 500));
}

TEST_F(StylesTest, StyleItemsShowTheGlyphAndTheCaptionAfterIt) {
  // Every character gets a known width, which is what makes the pixel positions below predictable.
  // The switch is global and is undone on leaving.
  UseFixedMetricTestFont(true);
  TScopeExit font([] { UseFixedMetricTestFont(false); });
  TBasedxPrintStyle* a = AddStyle("Standard");
  AddStyle("Other");
  TBitmap glyph;
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clFuchsia); // its transparent colour (the corner pixel)
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 4));
  glyph.Canvas()->SetPixels(1, 1, clRed);
  a->SetStyleGlyph(&glyph);
  struct Case {
    const char* Name;
    bool Selected, Fit;
    // The caption starts at 36, so 36 + 50 leaves it 50 pixels. "Standard" takes 8 x 6 = 48 and
    // fills the first line, and "A4 page" with 42 goes to the second.
    int Width;
    const char* Caption;
    TColor Back, Text;
    int TextRows; // rows of text boxes met in the caption's first column
  };
  // The test font: 6 pixels a character, so "Standard A4 page" needs 96 and "A4 page" 42.
  const Case cases[] = {
      {"plain", false, false, 200, "Standard", clWindow, clWindowText, 1},
      {"selected", true, false, 200, "Standard", clHighlight, clHighlightText, 1},
      {"wrapped to fit", false, true, 36 + 50, "Standard A4 page", clWindow, clWindowText, 2},
      {"fitting needs no wrap", false, true, 200, "Standard A4 page", clWindow, clWindowText, 1},
      {"too wide, not asked to fit", false, false, 36 + 50, "Standard A4 page", clWindow,
       clWindowText, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TBitmap item;
    item.SetSize(k.Width, 40);
    TCanvas* c = item.Canvas();
    c->Font()->SetHeight(-12);
    a->SetStyleCaption(k.Caption);
    DrawPrintStyleItem(a, c, TRect(0, 0, k.Width, 40), k.Selected, false, k.Fit);
    EXPECT_EQ(c->Pixels(0, 0), TColor(ColorToRGB(k.Back)));
    // The glyph, centred in the 32 x 32 area at the left, its transparent pixels not drawn.
    EXPECT_EQ(c->Pixels(14 + 1, 18 + 1), clRed);
    // Across, (32 - 4) / 2 = 14. Down, the 32-pixel area starts at 4 in an item 40 high, and 4 +
    // 14 = 18. The glyph's corner pixel is fuchsia, so the background shows through it.
    EXPECT_EQ(c->Pixels(14, 18), TColor(ColorToRGB(k.Back)));
    // The caption's first box starts 36 pixels in.
    int firstX = -1;
    // Goes column by column, so the first hit is the leftmost text pixel. The break leaves only
    // the inner loop; the outer one stops because firstX is no longer negative.
    for (int x = 0; x < k.Width && firstX < 0; ++x)
      for (int y = 0; y < 40; ++y)
        if (c->Pixels(x, y) == TColor(ColorToRGB(k.Text))) {
          firstX = x;
          break;
        }
    EXPECT_EQ(firstX, 36);
    // Counts the separate stretches of text colour down column 36. Each line of the caption starts
    // there, so two stretches mean that it was wrapped.
    int runs = 0;
    bool inText = false;
    for (int y = 0; y < 40; ++y) {
      bool text = c->Pixels(36, y) == TColor(ColorToRGB(k.Text));
      if (text && !inText) ++runs;
      inText = text;
    }
    EXPECT_EQ(runs, k.TextRows);
  }
  // The current style's caption in bold is wider.
  auto width = [&](bool Bold, TBasedxPrintStyle* Style) {
    TBitmap item;
    item.SetSize(200, 40);
    item.Canvas()->Font()->SetHeight(-12);
    // The cases above left another caption on the first style. Both styles get the same one, so
    // that only the weight can change the width.
    Style->SetStyleCaption("Standard");
    DrawPrintStyleItem(Style, item.Canvas(), TRect(0, 0, 200, 40), false, Bold, false);
    // Columns are visited from left to right without stopping, so this ends as the rightmost one
    // holding text.
    int last = 0;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 40; ++y)
        if (item.Canvas()->Pixels(x, y) == TColor(ColorToRGB(clWindowText))) last = x;
    return last;
  };
  EXPECT_GT(width(true, a), width(false, a));
  EXPECT_EQ(width(true, Manager->Styles(1)), width(false, Manager->Styles(1))); // not current
}

TEST_F(StylesTest, ThePreviewGridFollowsThePagesCentring) {
  TBasedxPrintStyle* s = AddStyle("S");
  struct Case {
    const char* Name;
    bool CenterH, CenterV;
    // Grid lines are one pixel wide. Columns 15 apart use 46 of the 50 pixels and leave 4, so
    // centring shifts them by 2; rows 7 apart use 22 of 24 and leave 2, so they shift by 1.
    std::vector<int> Columns, Rows; // offsets in the content rectangle
  };
  // 50 x 24: four columns (0 .. 45, 4 pixels to spare) and four rows (0 .. 21, 2 to spare).
  const Case cases[] = {
      {"not centred", false, false, {0, 15, 30, 45}, {0, 7, 14, 21}},
      {"centred across", true, false, {2, 17, 32, 47}, {0, 7, 14, 21}},
      {"centred both ways", true, true, {2, 17, 32, 47}, {1, 8, 15, 22}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    s->PrinterPage()->SetCenterOnPageH(k.CenterH);
    s->PrinterPage()->SetCenterOnPageV(k.CenterV);
    TBitmap b;
    b.SetSize(60, 30);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 60, 30));
    // The rectangle is 50 x 24 and lies inside a larger white bitmap, so a grid line drawn outside
    // it would be found as well.
    DrawStylePreviewGrid(s, b.Canvas(), TRect(5, 3, 55, 27));
    std::vector<int> columns, rows;
    // A row between the grid's rows, and a column between its columns.
    int row = 3 + k.Rows[0] + 3, column = 5 + k.Columns[0] + 5;
    // Subtracting the rectangle's left edge, 5, and in the next loop its top, 3, turns bitmap
    // positions into the offsets of the table.
    for (int x = 0; x < 60; ++x)
      if (b.Canvas()->Pixels(x, row) == TColor(ColorToRGB(clBtnFace))) columns.push_back(x - 5);
    for (int y = 0; y < 30; ++y)
      if (b.Canvas()->Pixels(column, y) == TColor(ColorToRGB(clBtnFace))) rows.push_back(y - 3);
    EXPECT_EQ(columns, k.Columns);
    EXPECT_EQ(rows, k.Rows);
  }
}

} // namespace

// The standard style starts with its glyph, a page of text drawn in code; its stored form holds a
// glyph only when another was given, and a style read back has the one it was stored with.
TEST(StandardStyleGlyph, ANewStyleHasItAndOnlyAnotherIsStored) {
  TdxPSPrintStyle style(nullptr);
  TBitmap* glyph = style.StyleGlyph();
  ASSERT_FALSE(glyph->Empty());
  EXPECT_EQ(glyph->Width(), 16);
  EXPECT_EQ(glyph->Height(), 16);
  EXPECT_EQ(glyph->Canvas()->Pixels(0, 0), clFuchsia); // the transparent corner
  EXPECT_TRUE(AreBitmapBitsEqual(glyph, style.DefaultStyleGlyph()));
  // Writes the style as component text, the same form that is read back at the end.
  const auto stored = [](TdxPSPrintStyle& S) {
    TStringStream s("");
    WriteComponentText(&s, &S);
    return s.DataString();
  };
  // The glyph still equals the default one, so the property is left out of the text.
  EXPECT_EQ(stored(style).find("StyleGlyph"), std::string::npos) << stored(style);

  TBitmap other;
  other.SetSize(8, 8);
  other.Canvas()->Brush()->SetColor(clRed);
  other.Canvas()->FillRect(TRect(0, 0, 8, 8));
  style.SetStyleGlyph(&other);
  const std::string text = stored(style);
  EXPECT_NE(text.find("StyleGlyph"), std::string::npos);
  TStringStream in(text);
  // This style starts with the 16 x 16 default glyph, so matching the red 8 x 8 one proves that
  // reading replaced it.
  TdxPSPrintStyle back(nullptr);
  ReadComponentText(&in, &back);
  EXPECT_TRUE(AreBitmapBitsEqual(back.StyleGlyph(), &other));
}
