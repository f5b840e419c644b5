// The menu builders (print styles, auto-text entries) and the header/footer toolbar builder.

#include "printing/ui/dxPSDlgBuilders.h"

#include <gtest/gtest.h>

#include <memory>

#include "PSControlsTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSStyles.h"

namespace {

// Every menu test builds into the same Menu and looks at the items that result. The manager, the
// menu and the styles are owned by Root, so they need no delete of their own. Root stands before
// them because their initializers already use it. Build goes through the page set-up factory, as
// the application does, and Clicks keeps the sender of each click, from which a builder can tell
// the style.
class BuildersTest : public PSControlsTest {
protected:
  // The senders are kept, not just counted, so that a test can hand them to ExtractFromObj and
  // learn which entry was clicked.
  struct TClicks : TObject {
    std::vector<TObject*> Styles, Defines;
    void Style(TObject* Sender) { Styles.push_back(Sender); }
    void Define(TObject* Sender) { Defines.push_back(Sender); }
  };
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TdxPrintStyleManager* Manager = new TdxPrintStyleManager(Root.get());
  TClicks Clicks;
  TMenuItem* Menu = new TMenuItem(Root.get());

  TBasedxPrintStyle* AddStyle(const AnsiString& Caption) {
    auto* s = new TBasedxPrintStyle(Root.get());
    s->SetStyleCaption(Caption);
    s->SetDescription(Caption + " style");
    s->SetManager(Manager);
    return s;
  }
  void Build(TStrings* Styles, TBasedxPrintStyle* Current, bool Define) {
    // The define handler comes before the style handler in the argument list. Both have the same
    // type, so swapping them would compile and only send the clicks to the wrong list.
    GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create()->BuildMenu(
        Menu, nullptr, MakeEvent<&TClicks::Define>(&Clicks), MakeEvent<&TClicks::Style>(&Clicks),
        Current, Styles, Define);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int i = 0; i < Menu->Count(); ++i) out.push_back(Menu->Items(i)->Caption());
    return out;
  }
};

TEST_F(BuildersTest, StyleMenuListsRadioItemsChecksTheCurrentAndRebuildsInPlace) {
  TBasedxPrintStyle* a = AddStyle("Standard");
  TBasedxPrintStyle* b = AddStyle("Wide");
  TBasedxPrintStyle* c = AddStyle("Draft");
  // A filter hides "Wide": the current style, "Draft", is still the checked one.
  TStringList styles;
  // Each line pairs the caption with the style as its object. With "Wide" left out, "Draft" has
  // index 1 here although it was the third style added, so an item matched by creation order would
  // be the wrong one.
  styles.AddObject(a->StyleCaption(), a);
  styles.AddObject(c->StyleCaption(), c);
  Build(&styles, c, true);
  Build(&styles, c, true); // a rebuild replaces the items
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Standard", "Draft", "-", "Define Print &Styles..."}));
  // Taken after the second build, because the items of the first build have been replaced.
  TMenuItem* draft = Menu->Items(1);
  EXPECT_TRUE(draft->Checked());
  EXPECT_FALSE(Menu->Items(0)->Checked());
  // Items of one group index exclude each other when they are radio items, which is why a click on
  // item 0 further down also unchecks this one.
  EXPECT_TRUE(draft->RadioItem());
  EXPECT_EQ(draft->GroupIndex(), 1);
  EXPECT_EQ(draft->Hint(), "Draft style");
  // This builder did not build the menu, so the style has to be found from the item itself and not
  // from anything a builder remembers.
  auto builder = GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create();
  EXPECT_EQ(builder->ExtractFromObj(draft), c);
  EXPECT_EQ(builder->ExtractFromObj(Menu->Items(3)), nullptr) << "the define item has no style";

  // A click checks the clicked style (it checks itself) and reaches the style handler.
  Menu->Items(0)->Click();
  EXPECT_TRUE(Menu->Items(0)->Checked());
  EXPECT_FALSE(draft->Checked());
  ASSERT_EQ(Clicks.Styles.size(), 1u);
  EXPECT_EQ(builder->ExtractFromObj(Clicks.Styles[0]), a);
  Menu->Items(3)->Click();
  EXPECT_EQ(Clicks.Defines.size(), 1u);

  // A style freed while its menu exists leaves the item without a style.
  delete c;
  // The item outlives the style and must answer null, not a dead pointer. The string list still
  // carries the old address, so no further build from it may follow here.
  EXPECT_EQ(builder->ExtractFromObj(draft), nullptr);
  (void)b;
}

// A report link's print-styles menu is built by the active builder, and a style chosen there
// becomes the manager's current style (no printer: no page set-up follows).
TEST_F(BuildersTest, ALinksStylesMenuGoesThroughTheActiveBuilder) {
  TBasedxPrintStyle* a = AddStyle("Standard");
  TBasedxPrintStyle* b = AddStyle("Wide");
  // Set before the menu is built, since the check mark expected on item 0 comes from the manager's
  // current style at that time.
  Manager->SetCurrentStyle(a);
  TBasedxReportLink link;
  link.SetStyleManager(Manager);
  link.BuildPrintStylesMenu(Menu);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Standard", "Wide", "-", "Define Print &Styles..."}));
  EXPECT_TRUE(Menu->Items(0)->Checked());
  // The handler behind this click is the link's own, not the fixture's, so the result is read from
  // the manager and Clicks stays out of it.
  Menu->Items(1)->Click();
  EXPECT_EQ(Manager->CurrentStyle(), b);
  // The separator stands for no style: nothing changes.
  Menu->Items(2)->Click();
  EXPECT_EQ(Manager->CurrentStyle(), b);
}

TEST_F(BuildersTest, EmptyStyleListAndRootsThatAreNoMenuItems) {
  TStringList none;
  // Without styles there is nothing to divide, so the separator is left out along with them.
  Build(&none, nullptr, true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Define Print &Styles..."}));
  // This build finds the define item of the one before and must remove it although it adds nothing
  // itself.
  Build(&none, nullptr, false);
  EXPECT_TRUE(Captions().empty());
  // A root that is not a menu item is left alone.
  TComponent other(nullptr);
  auto builder = GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create();
  // A null style list entry or handler is not the point here: the component count shows that
  // nothing was created under the foreign root.
  builder->BuildMenu(&other, nullptr, nullptr, nullptr, nullptr, &none, true);
  EXPECT_EQ(other.ComponentCount(), 0);
}

TEST_F(BuildersTest, AutoTextMenuTagsEntriesByIndex) {
  TStringList entries;
  entries.Add("Confidential");
  entries.Add("Page #, [Date Printed]");
  auto builder = GetAutoHFTextMenuBuilderFactory()->GetActiveBuilderClass().Create();
  // The style recorder serves as the handler of the entries here, so a click on an entry lands in
  // Clicks.Styles.
  builder->BuildMenu(Menu, MakeEvent<&TClicks::Define>(&Clicks),
                     MakeEvent<&TClicks::Style>(&Clicks), &entries, true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Confidential", "Page #, [Date Printed]", "-",
                                                  "AutoTe&xt..."}));
  Menu->Items(1)->Click();
  ASSERT_EQ(Clicks.Styles.size(), 1u);
  // This builder answers with a number, the entry's place in the list: the second entry gives 1.
  EXPECT_EQ(builder->ExtractFromObj(Clicks.Styles[0]), 1);
  TStringList none;
  // Going from two entries to none has to take away both entries and the separator, leaving one
  // item of the former four.
  builder->BuildMenu(Menu, nullptr, nullptr, &none, true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"AutoTe&xt..."}));
}

// A builder of the application's own, registered after the standard one.
class TOwnMenuBuilder : public TdxStandardPSPageSetupMenuBuilder {
  DECLARE_CLASS(TOwnMenuBuilder, TdxStandardPSPageSetupMenuBuilder)
public:
  TOwnMenuBuilder() = default;
};
IMPLEMENT_CLASS_FACTORY(TOwnMenuBuilder, TdxStandardPSPageSetupMenuBuilder)

TEST_F(BuildersTest, TheFactoryHandsOutTheLastRegisteredBuilder) {
  // The factory is shared by the whole test program, so whatever is registered here has to be
  // unregistered before the test ends, or later tests would build their menus with it.
  TdxPSPageSetupMenuBuilderFactory* f = GetPageSetupMenuBuilderFactory();
  // Also the index the next builder gets. If one builder is registered, the new one is found at 1
  // and index 2 is out of range.
  const int count = f->BuilderCount();
  // A null class is ignored and does not become the active builder.
  f->RegisterBuilder(nullptr);
  EXPECT_EQ(f->BuilderCount(), count);
  f->RegisterBuilder(TdxPSPageSetupMenuBuilderClass::Of<TOwnMenuBuilder>());
  EXPECT_EQ(f->GetActiveBuilderClass().Class(), TOwnMenuBuilder::StaticClass());
  EXPECT_EQ(f->Builders(count).Class(), TOwnMenuBuilder::StaticClass());
  EXPECT_THROW(f->Builders(count + 1), EListError);
  // With the last one gone, the builder registered before it is active again.
  f->UnregisterBuilder(TdxPSPageSetupMenuBuilderClass::Of<TOwnMenuBuilder>());
  EXPECT_EQ(f->GetActiveBuilderClass().Class(), TdxStandardPSPageSetupMenuBuilder::StaticClass());
}

// Each test makes a bar in a panel of a chosen width with MakeBar and lets the builder fill it.
// The width decides how many function buttons fit. Function buttons and the auto-text button are
// told apart by their class, as both are children of the bar.
class ToolBarBuilderTest : public BuildersTest {
protected:
  TStringList Functions;
  TStringList Entries;
  TPanel* Parent = nullptr;
  TToolBar* Bar = nullptr;
  TCustomImageList Images{16, 16};
  void SetUp() override {
    BuildersTest::SetUp();
    ShowForm();
    GetStandardHFFunctions(&Functions);
    Entries.Add("Confidential");
    Entries.Add("Created by");
  }
  void TearDown() override {
    // The bar belongs to the form but uses an image list that is a member of the fixture, so the
    // link between them is cut before the base cleans up. Bar is null if a test never called
    // MakeBar.
    if (Bar) Bar->SetImages(nullptr);
    BuildersTest::TearDown();
  }
  void MakeBar(int ParentWidth) {
    Parent = Add<TPanel>("Parent", 0, 0, ParentWidth, 40);
    Bar = new TToolBar(Form);
    Bar->SetParent(Parent);
    // Without alignment the position and width the builder sets stay as they are and can be
    // checked.
    Bar->SetAlign(alNone);
    Bar->SetBounds(0, 4, 100, 26);
  }
  int Buttons() const {
    int n = 0;
    for (int i = 0; i < Bar->ControlCount(); ++i)
      n += dynamic_cast<TToolButton*>(Bar->Controls(i)) != nullptr;
    return n;
  }
  TSpeedButton* AutoTextButton() const {
    for (int i = 0; i < Bar->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(Bar->Controls(i))) return b;
    return nullptr;
  }
};

TEST_F(ToolBarBuilderTest, FunctionsWithoutAutoTextStartAtTheLeftEdge) {
  MakeBar(600);
  const int n = Functions.Count();
  // The first button and the first function are read below, so an empty list must stop the test
  // here.
  ASSERT_GT(n, 0);
  // The last argument asks for the auto-text button. The entries are passed as well, but bring no
  // button while it is false.
  TdxPSHFToolBarBuilder::Build(Bar, &Images, false, nullptr, nullptr, &Entries, &Functions, false);
  EXPECT_EQ(Buttons(), n);
  EXPECT_EQ(AutoTextButton(), nullptr);
  // Nine buttons of 23 pixels, for instance, would give 9 * 23 + 4 = 211, well inside the parent's
  // 600.
  EXPECT_EQ(Bar->Width(), n * Bar->ButtonWidth() + 4);
  EXPECT_EQ(Bar->Left(), 0);
  EXPECT_EQ(Images.Count(), n);
  EXPECT_TRUE(Bar->Visible());
  auto* first = dynamic_cast<TToolButton*>(Bar->Controls(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ImageIndex(), 0);
  EXPECT_EQ(first->Hint(), static_cast<TdxHFFunction*>(Functions.Objects(0))->Hint());
}

TEST_F(ToolBarBuilderTest, ANarrowParentShowsOnlyTheButtonsThatFitBesideAutoText) {
  MakeBar(200);
  TdxPSHFToolBarBuilder::Build(Bar, &Images, true, nullptr, nullptr, &Entries, &Functions, true);
  TSpeedButton* autoText = AutoTextButton();
  ASSERT_NE(autoText, nullptr);
  const int w = autoText->Width();
  // With an auto-text button of, say, 100 pixels and buttons of 23, (200 - 100 - 8) / 23 leaves
  // room for 4. The bar is then 4 * 23 + 100 + 4 = 196 wide and starts at 2. The division drops a
  // button that would fit only in part.
  const int expected = (200 - w - 8) / Bar->ButtonWidth();
  // If all functions fitted, the test would say nothing about leaving buttons out.
  ASSERT_LT(expected, Functions.Count());
  EXPECT_EQ(Buttons(), expected);
  EXPECT_EQ(Bar->Width(), expected * Bar->ButtonWidth() + w + 4);
  EXPECT_EQ(Bar->Left(), (200 - Bar->Width()) / 2) << "centred in its parent";
  EXPECT_EQ(autoText->Caption(), "In&sert AutoText");
  EXPECT_EQ(autoText->Layout(), blGlyphRight);
  // A second build replaces everything.
  TdxPSHFToolBarBuilder::Build(Bar, &Images, true, nullptr, nullptr, &Entries, &Functions, true);
  EXPECT_EQ(Buttons(), expected);
  int speedButtons = 0;
  for (int i = 0; i < Bar->ControlCount(); ++i)
    speedButtons += dynamic_cast<TSpeedButton*>(Bar->Controls(i)) != nullptr;
  // A build that only added would leave two of them.
  EXPECT_EQ(speedButtons, 1);
}

TEST_F(ToolBarBuilderTest, NothingToShowHidesTheBar) {
  MakeBar(300);
  TStringList none;
  TdxPSHFToolBarBuilder::Build(Bar, &Images, false, nullptr, nullptr, &Entries, &none, false);
  EXPECT_FALSE(Bar->Visible());
  // The bar was hidden by the call before, so this also shows that a build makes it visible again.
  TdxPSHFToolBarBuilder::Build(Bar, &Images, false, nullptr, nullptr, &Entries, &none, true);
  EXPECT_TRUE(Bar->Visible()) << "the auto-text button alone counts";
}

} // namespace
