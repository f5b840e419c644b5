// The report link's copies (Assign from a link and from and to a print style), its form
// description (a configured link written and read back inside its printer, a description that
// cannot be read, activation once loaded) and its dialog entries through test registrations:
// page set-up, the designer window, the print-styles menu and the define-styles dialog.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/support/ComponentText.h"

namespace {

// The dialog registrations a test replaces, put back when it ends.
class DialogsScope {
public:
  // The constructor copies the whole table of dialog hooks and the destructor writes it back. A
  // test can therefore overwrite any entry and need not remember which ones, even if it ends early
  // on a failed assertion.
  DialogsScope() : FSaved(dxPSDialogs()) {}
  ~DialogsScope() { dxPSDialogs() = FSaved; }

private:
  TdxPSDialogs FSaved;
};

// The suite's names for the description round trip.
std::string Text(TComponent* Root) { return DescriptionOf(Root); }
void ReadText(const std::string& Description, TComponent* Root) {
  ReadDescription(Description, Root);
}

// What a configured link holds, as text, property by property.
struct LinkProperty {
  const char* Name;
  // Values are compared as text so that one table can hold strings, numbers, enumerations and
  // flags, and a failed check prints both sides in readable form.
  std::function<std::string(TBasedxReportLink*)> Get;
  bool Published = true; // the base link leaves the look to its descendants to publish
};

// The Assign test, the description round trip and the failed-read test share this table. Rows
// marked false are skipped by the round trip, because the base link does not write them, but the
// other two tests still compare them. A property newly copied by Assign needs a row here and a
// value off its default in Configure, or the tests cannot notice its loss.
const std::vector<LinkProperty>& CopiedProperties() {
  static const std::vector<LinkProperty> properties = {
      {"Caption", [](TBasedxReportLink* L) { return L->Caption(); }},
      {"Color", [](TBasedxReportLink* L) { return std::to_string(L->Color()); }, false},
      {"DateFormat", [](TBasedxReportLink* L) { return std::to_string(L->DateFormat()); }},
      {"Description", [](TBasedxReportLink* L) { return L->Description(); }},
      {"Font.Name", [](TBasedxReportLink* L) { return L->Font()->Name(); }, false},
      {"Font.Size", [](TBasedxReportLink* L) { return std::to_string(L->Font()->Size()); }, false},
      {"PageNumberFormat",
       [](TBasedxReportLink* L) { return std::to_string(int(L->PageNumberFormat())); }},
      {"PrinterPage.Orientation",
       [](TBasedxReportLink* L) {
         // The page is read through GetRealPrinterPage, which gives the current style's page when
         // a style manager is in effect and the link's own page otherwise. The same row therefore
         // works for links with and without styles.
         return std::to_string(int(L->GetRealPrinterPage()->Orientation()));
       }},
      {"PrinterPage.Margins.Left",
       [](TBasedxReportLink* L) {
         return std::to_string(L->GetRealPrinterPage()->Margins()->Left());
       }},
      {"PrinterPage.PageHeader.CenterTitle",
       [](TBasedxReportLink* L) {
         return L->GetRealPrinterPage()->PageHeader()->CenterTitle()->Text();
       }},
      {"ReportTitle.Text", [](TBasedxReportLink* L) { return L->ReportTitle()->Text(); }},
      {"ReportTitle.Mode",
       [](TBasedxReportLink* L) { return std::to_string(int(L->ReportTitle()->Mode())); }},
      {"ReportTitle.Font.Size",
       [](TBasedxReportLink* L) { return std::to_string(L->ReportTitle()->Font()->Size()); }},
      {"ReportTitle.TextAlignX",
       [](TBasedxReportLink* L) { return std::to_string(int(L->ReportTitle()->TextAlignX())); }},
      {"ScaleFonts", [](TBasedxReportLink* L) { return std::to_string(L->ScaleFonts()); }, false},
      {"ShowEmptyPages",
       [](TBasedxReportLink* L) { return std::to_string(L->GetShowEmptyPages()); }, false},
      {"ShowPageFooter",
       [](TBasedxReportLink* L) { return std::to_string(L->GetShowPageFooter()); }},
      {"ShowPageHeader",
       [](TBasedxReportLink* L) { return std::to_string(L->GetShowPageHeader()); }},
      {"ShrinkToPageWidth",
       [](TBasedxReportLink* L) { return std::to_string(L->GetShrinkToPageWidth()); }},
      {"TimeFormat", [](TBasedxReportLink* L) { return std::to_string(L->TimeFormat()); }},
      {"Transparent", [](TBasedxReportLink* L) { return std::to_string(L->Transparent()); }, false},
  };
  return properties;
}

// Every stored property is off its default.
void Configure(TBasedxReportLink* L) {
  // A value equal to the default would prove nothing: a fresh target would match the source even
  // if the property were never copied. Keep each value here different from what a new link starts
  // with.
  L->SetCaption("Readings");
  L->SetColor(clYellow);
  L->SetDateFormat(2);
  L->SetDescription("Meter readings of the day");
  L->Font()->SetName("Arial");
  L->Font()->SetSize(11);
  L->SetPageNumberFormat(pnfRoman);
  L->PrinterPage()->SetOrientation(poLandscape);
  L->PrinterPage()->Margins()->SetLeft(19000);
  L->PrinterPage()->PageHeader()->CenterTitle()->SetText("Station 7");
  L->ReportTitle()->SetText("Daily readings");
  L->ReportTitle()->SetMode(tmOnFirstPage);
  L->ReportTitle()->Font()->SetSize(20);
  L->ReportTitle()->SetTextAlignX(taRight);
  L->SetScaleFonts(false);
  L->SetShowEmptyPages(true);
  L->SetShowPageFooter(false);
  L->SetShowPageHeader(false);
  L->SetShrinkToPageWidth(true);
  L->SetTimeFormat(1);
  L->SetTransparent(false);
}

// A style manager whose current style has a landscape page.
struct TLandscapeStyle {
  // Owner owns the manager and the style and frees both when the structure goes, so the raw
  // pointers need no delete. They stay valid for as long as the structure lives, and links that
  // use the manager are declared after it and so are destroyed before it.
  TComponent Owner{nullptr};
  TdxPrintStyleManager* Manager = new TdxPrintStyleManager(&Owner);
  TdxPSPrintStyle* Style = new TdxPSPrintStyle(&Owner);
  TLandscapeStyle() {
    Style->SetManager(Manager);
    Manager->SetCurrentStyle(Style);
    Style->PrinterPage()->SetOrientation(poLandscape);
  }
};

// ---------------------------------------------------------------------------------------------
// Assign

TEST(ReportLinkAssign, CopiesEveryListedPropertyAndNothingElse) {
  TBasedxReportLink source, target;
  Configure(&source);
  // These three are changed on the source because Assign must leave them alone. With the defaults
  // on both sides, a wrongly copied value would go unseen.
  source.SetStartPageIndex(5);
  source.SetDesignerCaption("Designer");
  source.SetUseHorzDelimiters(false);
  TComponent standIn(nullptr);
  // A link refuses a component whose class it is not registered for, so the registration must come
  // before SetComponent.
  dxPSRegisterReportLink(TdxReportLinkClass::Of<TBasedxReportLink>(), TComponent::StaticClass(),
                         nullptr);
  source.SetComponent(&standIn);
  target.Assign(&source);
  for (const LinkProperty& p : CopiedProperties())
    EXPECT_EQ(p.Get(&target), p.Get(&source)) << p.Name;
  // What stays the target's own.
  EXPECT_EQ(target.Component(), nullptr);
  // The source holds 5 here, while the target keeps the 1 it started with.
  EXPECT_EQ(target.StartPageIndex(), 1);
  EXPECT_EQ(target.DesignerCaption(), "Format Report");
  EXPECT_TRUE(target.UseHorzDelimiters());
  // The title and the page are copies, not the source's objects.
  source.ReportTitle()->SetText("changed");
  // If the target had taken over the source's title object, it would now read "changed" and both
  // links would share one title.
  EXPECT_EQ(target.ReportTitle()->Text(), "Daily readings");
}

// The page a link copies is the one in effect: a style manager's current style gives it, and a
// link assigned into one with a style writes the style's page.
TEST(ReportLinkAssign, TakesAndGivesThePageInEffect) {
  TLandscapeStyle landscape;
  TdxPrintStyleManager* manager = landscape.Manager;
  TdxPSPrintStyle* style = landscape.Style;
  TBasedxReportLink source, target;
  // The source's own page stays at its default; the landscape setting exists only on the style's
  // page. The target has no manager, so the page in effect must end up in the target's own page.
  source.SetStyleManager(manager);
  target.Assign(&source);
  EXPECT_EQ(target.PrinterPage()->Orientation(), poLandscape);

  TBasedxReportLink styled;
  styled.SetStyleManager(manager);
  TBasedxReportLink plain;
  // This is the other direction: the top margin of 20000 goes to the page in effect on the styled
  // link, which is the style's. The link's own page must keep its old margin, since nobody would
  // see a change there while the style is current.
  plain.PrinterPage()->Margins()->SetTop(20000);
  styled.Assign(&plain);
  EXPECT_EQ(style->PrinterPage()->Margins()->Top(), 20000);
  EXPECT_NE(styled.PrinterPage()->Margins()->Top(), 20000);
}

TEST(ReportLinkAssign, ExchangesThePageWithAPrintStyle) {
  TdxPSPrintStyle style(nullptr);
  TBasedxReportLink link;
  link.PrinterPage()->Margins()->SetRight(21000);
  // The pair of assignments exchanges the page in both directions. The right margin of 21000 goes
  // from the link to the style, then returns together with the bottom margin of 22000 set on the
  // style in between, so both values must be on the link at the end.
  style.Assign(&link);
  EXPECT_EQ(style.PrinterPage()->Margins()->Right(), 21000);
  style.PrinterPage()->Margins()->SetBottom(22000);
  EXPECT_EQ(style.PrinterPage()->Margins()->Right(), 21000);
  link.Assign(&style);
  EXPECT_EQ(link.PrinterPage()->Margins()->Bottom(), 22000);
  EXPECT_EQ(link.PrinterPage()->Margins()->Right(), 21000);
  // Anything else is refused as by any persistent.
  TFont font;
  // A font is neither a link nor a style, so Assign falls through to the general refusal, which
  // raises a conversion error.
  EXPECT_THROW(link.Assign(&font), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Form descriptions

// A form's part in streaming: it writes the components it owns that have no parent of their own.
class TTestForm : public TComponent {
  DECLARE_CLASS(TTestForm, TComponent)
public:
  explicit TTestForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Components with a parent are left out because the parent writes them itself. Links inside a
  // printer are an example: the form owns them, but they appear under the printer, and passing
  // them here as well would write them twice.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    TComponent::GetChildren(Proc, Root);
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};
IMPLEMENT_CLASS_FACTORY(TTestForm, TComponent)

class ReportLinkStreaming : public ::testing::Test {
protected:
  // Both registrations are needed before a description is read. The first lets the reader create a
  // plain TComponent from its class name, and the second lets the link accept such a component as
  // its own.
  void SetUp() override {
    RegisterClass(TComponent::StaticClass());
    dxPSRegisterReportLink(TdxReportLinkClass::Of<TBasedxReportLink>(), TComponent::StaticClass(),
                           nullptr);
  }
  // A form holding a component, a style manager and a printer with two links.
  void Build(TComponent* Form) {
    // The tests look components up by these names and the description refers to them by name, so
    // each one must be unique within the form. The form owns everything created here and frees it.
    Form->SetName("Form1");
    auto* meter = new TComponent(Form);
    meter->SetName("Meter1");
    auto* manager = new TdxPrintStyleManager(Form);
    manager->SetName("Styles1");
    auto* printer = new TdxComponentPrinter(Form);
    printer->SetName("Printer1");
    auto* first = new TBasedxReportLink(Form);
    first->SetName("Link1");
    // Link1 goes in first and stays at its defaults, while Link2 carries the settings. Link1
    // therefore has index 0 and serves as the comparison for what a default link writes.
    printer->AddLink(first);
    auto* link = new TBasedxReportLink(Form);
    link->SetName("Link2");
    printer->AddLink(link);
    Configure(link);
    link->SetComponent(meter);
    link->SetStyleManager(manager);
    // These settings are not copied by Assign and so are missing from the shared table. The round
    // trip checks them through a second table of its own.
    link->SetStartPageIndex(4);
    link->SetDateTime(46000.5);
    link->SetDesignerCaption("Readings designer");
    link->SetDesignerHelpContext(77);
    link->SetShowDesigner(true);
    link->SetBuiltInReportLink(true);
  }
  // Builds Form, lets Change touch its second link, and reads Form's description into Copy.
  void RoundTrip(TComponent* Form, TComponent* Copy,
                 const std::function<void(TBasedxReportLink*)>& Change) {
    // The change is made after the whole form is built, so it can rely on the component and the
    // manager being set. The description is taken after it and read into the empty copy.
    Build(Form);
    Change(Link(Form, "Link2"));
    ReadText(Text(Form), Copy);
  }
  static TBasedxReportLink* Link(TComponent* Form, const char* Name) {
    // The result is null if the name is missing or belongs to something other than a link, which
    // the tests assert before they use it.
    return dynamic_cast<TBasedxReportLink*>(Form->FindComponent(Name));
  }
};

TEST_F(ReportLinkStreaming, AConfiguredLinkComesBackWithEveryProperty) {
  TTestForm form, copy;
  Build(&form);
  const std::string description = Text(&form);
  ReadText(description, &copy);
  TBasedxReportLink* source = Link(&form, "Link2");
  TBasedxReportLink* read = Link(&copy, "Link2");
  ASSERT_NE(read, nullptr) << description;
  // These rows cover what belongs to a link in its place on the form: its references, its position
  // and its designer settings. References are compared by name here, because source and copy point
  // to different objects.
  const std::vector<LinkProperty> more = {
      {"Component", [](TBasedxReportLink* L) { return L->Component()->Name(); }},
      {"StyleManager", [](TBasedxReportLink* L) { return L->StyleManager()->Name(); }},
      {"ComponentPrinter", [](TBasedxReportLink* L) { return L->ComponentPrinter()->Name(); }},
      {"Index", [](TBasedxReportLink* L) { return std::to_string(L->GetIndex()); }},
      {"StartPageIndex", [](TBasedxReportLink* L) { return std::to_string(L->StartPageIndex()); }},
      {"DateTime", [](TBasedxReportLink* L) { return std::to_string(double(L->DateTime())); }},
      {"AssignedFormatValues",
       [](TBasedxReportLink* L) { return std::to_string(L->AssignedFormatValues()); }},
      {"DesignerCaption", [](TBasedxReportLink* L) { return L->DesignerCaption(); }},
      {"DesignerHelpContext",
       [](TBasedxReportLink* L) { return std::to_string(L->DesignerHelpContext()); }},
      {"ShowDesigner", [](TBasedxReportLink* L) { return std::to_string(L->ShowDesigner()); }},
      {"BuiltInReportLink",
       [](TBasedxReportLink* L) { return std::to_string(L->BuiltInReportLink()); }},
  };
  // Both tables are walked in one loop, and each getter is run on the link read and on the
  // original. Rows that are not published are skipped: the description does not hold them, so the
  // link read has the default there.
  for (const auto* table : {&CopiedProperties(), &more})
    for (const LinkProperty& p : *table)
      if (p.Published) {
        EXPECT_EQ(p.Get(read), p.Get(source)) << p.Name << "\n" << description;
      }
  // The references are the copy's own components.
  EXPECT_EQ(read->Component(), copy.FindComponent("Meter1"));
  // The names would also match if the copy still pointed into the first form. Comparing the
  // pointers with the copy's own components rules that out.
  EXPECT_EQ(read->StyleManager(), copy.FindComponent("Styles1"));
  // Defaults are left out; the designer caption is written only when changed.
  EXPECT_EQ(description.find("StartPageIndex = 1\n"), std::string::npos);
  // The text is cut off before Link2, whose caption was changed, so what remains covers the
  // default Link1. The designer caption must not appear there.
  const std::string plain = Text(&copy).substr(0, Text(&copy).find("object Link2"));
  EXPECT_EQ(plain.find("DesignerCaption"), std::string::npos) << plain;
  EXPECT_NE(description.find("BuiltInReportLink = True"), std::string::npos) << description;
}

// A composition with its items (their links, the built-in flag), its page numbering and its
// designer options comes back from text and binary; a fresh one writes only its items.
TEST_F(ReportLinkStreaming, ACompositionComesBackWithItsItemsAndSettings) {
  // The composition is added to the printer after Link1 and Link2, so its description follows
  // theirs. The later comparison of the text from its first property onward depends on this.
  auto build = [this](TComponent* Form) {
    Build(Form);
    auto* composition = new TdxCompositionReportLink(Form);
    composition->SetName("Composition1");
    Link(Form, "Link1")->ComponentPrinter()->AddLink(composition);
    return composition;
  };
  TTestForm plain;
  build(&plain);
  // The composition is empty and at its defaults here, so even the word that opens a collection
  // entry must be absent.
  const std::string fresh = Text(&plain);
  for (const char* unwritten :
       {"ContinuousPageIndexes", "DesignerOptions", "BuiltInCompositionItem", "item"})
    EXPECT_EQ(fresh.find(unwritten), std::string::npos) << unwritten << "\n" << fresh;

  TTestForm form;
  TdxCompositionReportLink* composition = build(&form);
  composition->SetContinuousPageIndexes(false);
  composition->SetDesignerOptions({coShowDescription});
  // Link2 is added before Link1, the reverse of their order in the printer. The order of the items
  // read back can then come only from the composition's own list.
  ASSERT_NE(composition->Items()->AddLink(Link(&form, "Link2")), nullptr);
  TdxCompositionLinkItem* second = composition->Items()->AddLink(Link(&form, "Link1"));
  ASSERT_NE(second, nullptr);
  // The flag is set on one item and left off on the other, so the check shows that it is kept per
  // item.
  second->SetBuiltInCompositionItem(true);
  const std::string text = Text(&form);
  TTestForm fromText, fromBinary;
  ReadText(text, &fromText);
  // The binary form is made from the same original, not from the text, so each format is tested
  // without the other.
  ReadBinaryDescription(BinaryDescriptionOf(&form), &fromBinary);
  for (TTestForm* copy : {&fromText, &fromBinary}) {
    auto* read = dynamic_cast<TdxCompositionReportLink*>(copy->FindComponent("Composition1"));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_FALSE(read->GetContinuousPageIndexes());
    EXPECT_EQ(read->DesignerOptions(), TdxCompositionDesignerOptions{coShowDescription});
    ASSERT_EQ(read->Items()->Count(), 2) << text;
    EXPECT_EQ(read->Items()->Items(0)->ReportLink(), copy->FindComponent("Link2"));
    EXPECT_EQ(read->Items()->Items(1)->ReportLink(), copy->FindComponent("Link1"));
    EXPECT_FALSE(read->Items()->Items(0)->BuiltInCompositionItem());
    EXPECT_TRUE(read->Items()->Items(1)->BuiltInCompositionItem());
    // Written again the same (the build's date aside).
    const std::string again = Text(copy);
    // The comparison starts at the composition's first changed property and runs to the end of the
    // text. What comes before it, including the date, is left out, while the items, their links
    // and their flags are all compared.
    const std::string from = "      ContinuousPageIndexes";
    ASSERT_NE(again.find(from), std::string::npos) << again;
    EXPECT_EQ(again.substr(again.find(from)), text.substr(text.find(from)));
  }
}

// A composition's description and designer caption start as "Composition" and "Composition
// Editor" (and come back to them with its defaults): whatever they hold comes back, an empty text
// too, and the texts they start with are not written.
TEST_F(ReportLinkStreaming, ACompositionKeepsItsOwnTextsEvenEmptyOnes) {
  using C = TdxCompositionReportLink;
  // The setters and getters are held as member pointers of the base link, so one table can drive
  // both texts on a composition. Written tells whether the property's line must appear in the
  // description.
  const struct {
    const char* Property;
    void (TBasedxReportLink::*Set)(const AnsiString&);
    const AnsiString& (TBasedxReportLink::*Get)() const;
    const char* Value;
    bool Written;
  } cases[] = {
      {"Description", &C::SetDescription, &C::Description, "", true},
      {"Description", &C::SetDescription, &C::Description, "Composition", false},
      {"Description", &C::SetDescription, &C::Description, "Monthly readings", true},
      {"DesignerCaption", &C::SetDesignerCaption, &C::DesignerCaption, "", true},
      {"DesignerCaption", &C::SetDesignerCaption, &C::DesignerCaption, "Composition Editor", false},
      {"DesignerCaption", &C::SetDesignerCaption, &C::DesignerCaption, "Format Report", true},
  };
  {
    TdxCompositionReportLink fresh;
    EXPECT_EQ(fresh.Description(), "Composition");
    EXPECT_EQ(fresh.DesignerCaption(), "Composition Editor");
    // Both texts are moved off their starting values first, as otherwise RestoreDefaults would
    // have nothing to restore and the check would pass in any case.
    fresh.SetDescription("Other");
    fresh.SetDesignerCaption("Other");
    fresh.RestoreDefaults();
    EXPECT_EQ(fresh.Description(), "Composition");
    EXPECT_EQ(fresh.DesignerCaption(), "Composition Editor");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Property) + " '" + c.Value + "'");
    TTestForm form;
    Build(&form);
    auto* composition = new TdxCompositionReportLink(&form);
    composition->SetName("Composition1");
    Link(&form, "Link1")->ComponentPrinter()->AddLink(composition);
    (composition->*c.Set)(c.Value);
    // The default must be the composition's own, not the base link's. "Format Report" is what a
    // plain link starts with, yet here it has to be written, because a composition reading no
    // caption would come up with "Composition Editor". An empty text is written for the same
    // reason.
    const std::string text = Text(&form);
    // The search starts at the composition because Link2 before it has a description and a
    // designer caption of its own, which would make the check succeed by mistake.
    const std::string part = text.substr(text.find("object Composition1"));
    EXPECT_EQ(part.find(std::string(c.Property) + " =") != std::string::npos, c.Written) << part;
    TTestForm fromText, fromBinary;
    ReadText(text, &fromText);
    ReadBinaryDescription(BinaryDescriptionOf(&form), &fromBinary);
    for (TTestForm* copy : {&fromText, &fromBinary}) {
      auto* read = dynamic_cast<TdxCompositionReportLink*>(copy->FindComponent("Composition1"));
      ASSERT_NE(read, nullptr) << text;
      // This is checked for unwritten values too: with no line in the description, the new
      // object's starting text has to give the right answer.
      EXPECT_EQ((read->*c.Get)(), c.Value) << part;
    }
  }
}

// The printer's current link and the links' order come back with the description.
TEST_F(ReportLinkStreaming, CurrentLinkAndOrderSurviveARoundTrip) {
  TTestForm form, copy;
  // The second link is made current because the first one is current by default, so a lost
  // reference would show.
  RoundTrip(&form, &copy, [](TBasedxReportLink* L) { L->SetIsCurrentLink(true); });
  auto* printer = dynamic_cast<TCustomdxComponentPrinter*>(copy.FindComponent("Printer1"));
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(printer->LinkCount(), 2);
  EXPECT_EQ(printer->Links(0), Link(&copy, "Link1"));
  EXPECT_EQ(printer->CurrentLink(), Link(&copy, "Link2"));
  // A stored child position moves the link there.
  printer->SetChildOrder(Link(&copy, "Link2"), 0);
  // Moving Link2 to position 0 pushes Link1 back, so the printer's order changes without a link
  // being added or removed.
  EXPECT_EQ(printer->Links(0), Link(&copy, "Link2"));
}

// The formats are written only when they are the link's own, not the printer's.
TEST_F(ReportLinkStreaming, FormatsAreStoredOnlyWhenAssigned) {
  TTestForm form;
  form.SetName("Form1");
  auto* printer = new TdxComponentPrinter(&form);
  printer->SetName("Printer1");
  auto* link = new TBasedxReportLink(&form);
  link->SetName("Link1");
  printer->AddLink(link);
  // The link belongs to a printer and has set no format, so it uses the printer's. Writing the
  // values in effect here would tie the link to them when it is read back, and later changes on
  // the printer would pass it by.
  std::string description = Text(&form);
  for (const char* name : {"DateFormat", "TimeFormat", "PageNumberFormat"})
    EXPECT_EQ(description.find(name), std::string::npos) << name << "\n" << description;
  // Setting one format marks that one alone as the link's own, so the date format must still be
  // missing from the next description.
  link->SetTimeFormat(1);
  description = Text(&form);
  EXPECT_NE(description.find("TimeFormat = 1"), std::string::npos) << description;
  EXPECT_EQ(description.find("DateFormat"), std::string::npos) << description;
}

// Active read from a description takes effect once the component is known: the link is built.
TEST_F(ReportLinkStreaming, ActiveIsAppliedOnceLoaded) {
  TTestForm form, copy;
  RoundTrip(&form, &copy, [](TBasedxReportLink* L) {
    L->SetActive(true);
    // A failed ASSERT leaves this lambda, not the test, so the round trip would still go on and
    // the later checks would report as well.
    ASSERT_TRUE(L->Active());
  });
  TBasedxReportLink* read = Link(&copy, "Link2");
  EXPECT_TRUE(read->Active());
  // Report cells exist once the link has been built, so this shows that activation really ran and
  // did not merely set a flag. It has to wait until loading ends, because the component is a
  // reference that may not be resolved when Active is read.
  EXPECT_NE(read->ReportCells(), nullptr);
  EXPECT_FALSE(Link(&copy, "Link1")->Active());
}

// A link stored active without its component is read all the same: nothing reaches the
// application while the form loads, the link stays inactive with the reason, and activating it
// later names the link; once it has a component, it activates.
struct THandledExceptions : TObject {
  int Count = 0;
  // This counts calls and does not look at the exception. The test expects the count to stay at
  // zero, so any call is a failure whatever its cause.
  void Handle(TObject*) { ++Count; }
};

TEST_F(ReportLinkStreaming, AStoredActiveLinkWithoutItsComponentStaysInactiveAndSaysWhyLater) {
  THandledExceptions handled;
  // The previous handler is saved before the replacement is made and put back by the scope guard,
  // also when an assertion leaves the test early. The guard is declared after the counter, so it
  // runs before the counter is destroyed.
  const TNotifyEvent savedHandler = ApplicationHandleException;
  ApplicationHandleException = MakeEvent<&THandledExceptions::Handle>(&handled);
  TScopeExit restore([&] { ApplicationHandleException = savedHandler; });
  // The same link is read once nested in a printer and once directly under the form, since the two
  // take different routes through loading.
  for (const char* printer : {"Printer1", ""}) {
    SCOPED_TRACE(*printer ? "in a printer" : "alone");
    TTestForm form;
    // The description is written by hand. It holds Active but no Component, and Caption comes
    // after Active to show that the properties following it are still read.
    const std::string link =
        "object Link1: TBasedxReportLink\n      Active = True\n"
        "      Caption = 'Readings'\n    end\n";
    const std::string description =
        std::string("object Form1: TTestForm\n  object Meter1: TComponent\n  end\n") +
        (*printer ? "  object Printer1: TdxComponentPrinter\n    " + link + "  end\n"
                  : "  " + link) +
        "end\n";
    ASSERT_NO_THROW(ReadText(description, &form)) << description;
    EXPECT_EQ(handled.Count, 0);
    TBasedxReportLink* read = Link(&form, "Link1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), "Readings");
    EXPECT_FALSE(read->Active());
    EXPECT_EQ(read->ReportCells(), nullptr);
    // The stored reason has no link name in front. The exception raised by SetActive below adds
    // it, giving "Link1: " and then the same text.
    EXPECT_EQ(read->StoredActivationFault(), "Missing \"Component\" property");
    try {
      read->SetActive(true);
      // A failure recorded this way does not leave the test, so the checks on the link's later
      // recovery still run.
      ADD_FAILURE() << "a link without its component was activated";
    } catch (const EdxReportLink& e) {
      EXPECT_EQ(e.Message(), "Link1: Missing \"Component\" property");
    }
    EXPECT_FALSE(read->Active());
    // Meter1 is a plain TComponent, the class the fixture registered for the link, so it is
    // accepted. Activation then succeeds and the stored reason is cleared.
    read->SetComponent(form.FindComponent("Meter1"));
    read->SetActive(true);
    EXPECT_TRUE(read->Active());
    EXPECT_NE(read->ReportCells(), nullptr);
    EXPECT_EQ(read->StoredActivationFault(), "");
    EXPECT_EQ(handled.Count, 0);
  }
}

// A link whose description fails part way keeps everything it had; the table runs the fault
// at several depths of the description.
TEST_F(ReportLinkStreaming, ADescriptionThatCannotBeReadLeavesTheLinkAsItWas) {
  // Except for the last row, each body begins with lines that can be read, so some properties have
  // already changed when the fault comes. In the first row the caption has become 'Other' and the
  // start page 9 before the unknown name is met, and both must go back. The third row does this
  // with a title inside the link and fails within the page.
  const std::vector<std::pair<const char*, const char*>> faults = {
      {"unknown property", "  Caption = 'Other'\n  StartPageIndex = 9\n  Unknown = 1\n"},
      {"wrong value kind", "  Caption = 'Other'\n  ShowPageHeader = 'yes'\n"},
      {"bad sub-object",
       "  Caption = 'Other'\n  ReportTitle.Text = 'Other'\n  PrinterPage.Nothing = 3\n"},
      {"unknown enumeration", "  ReportTitle.Mode = tmSometimes\n"},
  };
  for (const auto& [what, body] : faults) {
    TBasedxReportLink link;
    link.SetName("Link1");
    Configure(&link);
    link.SetStartPageIndex(3);
    // The values are kept as text, not as pointers to the title, font or page. Those objects
    // change in place during reading, so a kept pointer would show the new state and the
    // comparison would always succeed.
    std::vector<std::string> before;
    for (const LinkProperty& p : CopiedProperties()) before.push_back(p.Get(&link));
    const std::string description =
        std::string("object Link1: TBasedxReportLink\n") + body + "end\n";
    EXPECT_THROW(ReadText(description, &link), Exception) << what;
    // Here the rows that are not published are compared as well, since undoing a read must not
    // disturb them either. The index finds the earlier value because the table keeps its order.
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(CopiedProperties()[i].Get(&link), before[i])
          << what << ": " << CopiedProperties()[i].Name;
    // The start page is not in the shared table, so it is checked on its own: 3, not the 9 from
    // the first fault.
    EXPECT_EQ(link.StartPageIndex(), 3) << what;
    // The loading mark must be gone after a failure, or the link would go on behaving as if its
    // description were still being read.
    EXPECT_FALSE(link.ComponentState().Contains(csLoading)) << what;
  }
}

// Undoing a failed read touches the link's own page only, never its style's page in effect.
TEST_F(ReportLinkStreaming, AFailedReadLeavesTheStylesPageAlone) {
  TLandscapeStyle landscape;
  TdxPrintStyleManager* manager = landscape.Manager;
  TdxPSPrintStyle* style = landscape.Style;
  // The style's page now differs from a new page in two ways, orientation and scale mode. Writing
  // the link's own page over it would lose at least one of them.
  style->PrinterPage()->SetScaleMode(smFit);
  TBasedxReportLink link;
  link.SetName("Link1");
  link.SetStyleManager(manager);
  // The link's own left margin is 19000, and the description sets it to 25000 before it fails. The
  // style is in effect meanwhile, so restoring through the page in effect would put the margin on
  // the style and leave 25000 on the link.
  link.PrinterPage()->Margins()->SetLeft(19000);
  EXPECT_THROW(ReadText("object Link1: TBasedxReportLink\n  PrinterPage.Margins.Left = 25000\n"
                        "  Unknown = 1\nend\n",
                        &link),
               Exception);
  EXPECT_EQ(link.PrinterPage()->Margins()->Left(), 19000);
  EXPECT_EQ(style->PrinterPage()->Orientation(), poLandscape);
  EXPECT_EQ(style->PrinterPage()->ScaleMode(), smFit);
  // The link must still be under its style afterwards: the page in effect is the same object as
  // the style's page, not merely an equal one.
  EXPECT_EQ(link.GetRealPrinterPage(), style->PrinterPage());
}

// Values the link refuses are refused from a description too.
TEST_F(ReportLinkStreaming, RefusedValuesStayRefused) {
  TBasedxReportLink link;
  link.SetName("Link1");
  // Reading goes through the link's own limits, so neither line raises an error. The start page
  // stays at 1 in spite of -4, and the title keeps its centred alignment because it does not take
  // the justified one.
  ReadText(
      "object Link1: TBasedxReportLink\n  StartPageIndex = -4\n"
      "  ReportTitle.TextAlignX = taJustifyX\nend\n",
      &link);
  EXPECT_EQ(link.StartPageIndex(), 1);
  EXPECT_EQ(link.ReportTitle()->TextAlignX(), taCenterX);
}

// ---------------------------------------------------------------------------------------------
// The printer's own description

} // namespace

// A form whose handlers the printer's stored events name.
class TPrinterForm : public TTestForm {
  DECLARE_CLASS(TPrinterForm, TTestForm)
public:
  using TTestForm::TTestForm;
  // The bodies are empty because these handlers are never meant to do anything. What matters is
  // their signatures, which must fit the events, and their published names, by which the
  // description refers to them.
  void LinkAdded(TObject*, TBasedxReportLink*) {}
  void CurrentLinkChanged(TObject*) {}
  void PageStarted(TObject*, TBasedxReportLink*, int) {}
  void DeviceBusy(TObject*, bool&) {}
};
// An event is stored as the name of its method, so a handler left out of this list could neither
// be written nor found again on reading.
BEGIN_PUBLISHED(TPrinterForm, TTestForm)
  PUBLISH_METHOD(LinkAdded)
  PUBLISH_METHOD(CurrentLinkChanged)
  PUBLISH_METHOD(PageStarted)
  PUBLISH_METHOD(DeviceBusy)
END_PUBLISHED(TPrinterForm, TTestForm)

// A form with a published handler for each event type of the links and print styles, named
// after its event.
class THandlersForm : public TTestForm {
  DECLARE_CLASS(THandlersForm, TTestForm)
public:
  using TTestForm::TTestForm;
  // One template stands for a handler of any signature. It ignores its arguments and returns a
  // default value, or nothing for a void event, so a new event type needs no new function here.
  template <class R, class... A> R Any(A...) { return R(); }
};
template <class E> struct TAnyHandler;
// This takes the event type apart into its result and argument types and picks the matching
// version of Any. The handler's signature therefore follows the event's declaration and cannot
// drift away from it.
template <class R, class... A> struct TAnyHandler<TEvent<R(A...)>> {
  static constexpr auto Fn = &THandlersForm::Any<R, A...>;
};
// Each entry pairs a published name with the function made for one event type. The macro is
// removed right after the list, as it makes sense nowhere else.
#define PUBLISH_HANDLER(Name, E) detail::MethodEntry<TAnyHandler<E>::Fn>(#Name),
BEGIN_PUBLISHED(THandlersForm, TTestForm)
  PUBLISH_HANDLER(LinkHeaderFooter, TdxCustomDrawReportLinkHFEvent)
  PUBLISH_HANDLER(LinkTitle, TdxCustomDrawReportLinkTitleEvent)
  PUBLISH_HANDLER(LinkMeasureTitle, TdxMeasureReportLinkTitleEvent)
  PUBLISH_HANDLER(LinkFilterStyle, decltype(TBasedxReportLink::OnFilterStyle))
  PUBLISH_HANDLER(StyleNotify, TNotifyEvent)
END_PUBLISHED(THandlersForm, TTestForm)
#undef PUBLISH_HANDLER

namespace {

// The link's and the standard print style's events, each bound to a handler of the form, come
// back by name from the text and the binary description; unbound ones are not written.
TEST(HandlerStreaming, TheLinksAndThePrintStylesEventsComeBackByName) {
  using L = TBasedxReportLink;
  using S = TdxPSPrintStyle;
  using TAccess = std::pair<std::function<TMethod(TComponent*)>,
                            std::function<void(TComponent*, const TMethod&)>>;
  // The link's events have different types, so this lambda is generic and takes the type from the
  // member it is given. The reader returns the code and data pair behind the event, and the writer
  // turns such a pair back into that event type. The cast is unchecked, so a binding row must name
  // a component of the right class.
  auto link = [](auto Member) {
    return TAccess([Member](TComponent* C) { return (static_cast<L*>(C)->*Member).Method(); },
                   [Member](TComponent* C, const TMethod& M) {
                     auto& e = static_cast<L*>(C)->*Member;
                     e = std::remove_reference_t<decltype(e)>::FromMethod(M);
                   });
  };
  // The four events of the style share one type, so an ordinary member pointer is enough here.
  auto style = [](TNotifyEvent S::*Member) {
    return TAccess([Member](TComponent* C) { return (static_cast<S*>(C)->*Member).Method(); },
                   [Member](TComponent* C, const TMethod& M) {
                     static_cast<S*>(C)->*Member = TNotifyEvent::FromMethod(M);
                   });
  };
  // Component, event, handler, and how to read and bind it.
  const std::vector<std::tuple<const char*, const char*, const char*, TAccess>> bindings = {
      {"Link1", "OnCustomDrawPageFooter", "LinkHeaderFooter", link(&L::OnCustomDrawPageFooter)},
      {"Link1", "OnCustomDrawPageHeader", "LinkHeaderFooter", link(&L::OnCustomDrawPageHeader)},
      {"Link1", "OnCustomDrawReportLinkTitle", "LinkTitle", link(&L::OnCustomDrawReportLinkTitle)},
      {"Link1", "OnMeasureReportLinkTitle", "LinkMeasureTitle", link(&L::OnMeasureReportLinkTitle)},
      {"Link1", "OnFilterStyle", "LinkFilterStyle", link(&L::OnFilterStyle)},
      {"Style1", "OnBeforeGenerating", "StyleNotify", style(&S::OnBeforeGenerating)},
      {"Style1", "OnAfterGenerating", "StyleNotify", style(&S::OnAfterGenerating)},
      {"Style1", "OnBeforePrinting", "StyleNotify", style(&S::OnBeforePrinting)},
      {"Style1", "OnAfterPrinting", "StyleNotify", style(&S::OnAfterPrinting)},
  };
  // The manager is created before the style, and the printer before its link, since each pair is
  // joined as soon as both exist. No event is bound here, which lets the same function make the
  // plain form too.
  auto build = [](THandlersForm* Form) {
    Form->SetName("Form1");
    auto* manager = new TdxPrintStyleManager(Form);
    manager->SetName("Styles1");
    auto* style = new TdxPSPrintStyle(Form);
    style->SetName("Style1");
    style->SetManager(manager);
    auto* printer = new TdxComponentPrinter(Form);
    printer->SetName("Printer1");
    auto* link = new TBasedxReportLink(Form);
    link->SetName("Link1");
    printer->AddLink(link);
  };
  THandlersForm plain;
  build(&plain);
  const std::string fresh = Text(&plain);
  THandlersForm form;
  build(&form);
  for (const auto& [component, event, handler, access] : bindings) {
    // The form without handlers is checked in the same pass that binds them on the second form, so
    // each event is known to be absent before it is expected to be present.
    EXPECT_EQ(fresh.find(event), std::string::npos) << event << "\n" << fresh;
    TMethod m;
    // A method consists of a code address and the object to call it on. The address is looked up
    // by published name, and a null result would mean that the name is missing from the form's
    // list.
    m.Code = MethodAddress(THandlersForm::StaticClass(), handler);
    m.Data = &form;
    ASSERT_NE(m.Code, nullptr) << handler;
    access.second(form.FindComponent(component), m);
  }
  const std::string text = Text(&form);
  THandlersForm fromText, fromBinary;
  ReadText(text, &fromText);
  ReadBinaryDescription(BinaryDescriptionOf(&form), &fromBinary);
  for (THandlersForm* copy : {&fromText, &fromBinary})
    for (const auto& [component, event, handler, access] : bindings) {
      // The description must hold the handler's name and not an address, since an address would
      // mean nothing in another run.
      EXPECT_NE(text.find(std::string(event) + " = " + handler), std::string::npos) << event;
      TComponent* c = copy->FindComponent(component);
      ASSERT_NE(c, nullptr) << text;
      const TMethod m = access.first(c);
      // The handler has to be bound to the form that was read. If it were still bound to the
      // original form, the name would match but the call would go to the wrong object.
      EXPECT_EQ(m.Data, copy) << event;
      ASSERT_NE(m.Code, nullptr) << event;
      // The name is looked up from the code address, the reverse of the step that bound the
      // handler, so this closes the circle from name to address and back.
      EXPECT_EQ(std::string(MethodName(copy->ClassType(), m.Code)), handler) << event;
    }
}

// One stored property of the printer: its name in the description, a value off its default
// and the value as text.
struct PrinterProperty {
  const char* Name;
  std::function<void(TCustomdxComponentPrinter*)> Set;
  std::function<std::string(TCustomdxComponentPrinter*)> Get;
};

// This turns a bound event into its published name for comparison and gives "none" for an unbound
// one, so the default state has a text as well.
std::string Method(TObject* Root, const TMethod& M) {
  return M.Code ? std::string(MethodName(Root->ClassType(), M.Code)) : std::string("none");
}

const std::vector<PrinterProperty>& PrinterProperties() {
  using P = TCustomdxComponentPrinter;
  // Each row must set a value that reads differently from the default, which the test asserts.
  // Option sets are compared as their bits in one number. The current link row takes Links(1)
  // because Links(0) is already current, so the printer needs two links before the rows are used.
  static const std::vector<PrinterProperty> properties = {
      {"AutoUpdateDateTime", [](P* p) { p->SetAutoUpdateDateTime(false); },
       [](P* p) { return std::to_string(p->AutoUpdateDateTime()); }},
      {"BeepAfterLongOperations", [](P* p) { p->SetBeepAfterLongOperations(false); },
       [](P* p) { return std::to_string(p->BeepAfterLongOperations()); }},
      {"CustomizeDlgOptions", [](P* p) { p->SetCustomizeDlgOptions({}); },
       [](P* p) { return std::to_string(p->CustomizeDlgOptions().Low64()); }},
      {"DateFormat", [](P* p) { p->SetDateFormat(2); },
       [](P* p) { return std::to_string(p->DateFormat()); }},
      {"LongOperationTime", [](P* p) { p->SetLongOperationTime(1200); },
       [](P* p) { return std::to_string(p->LongOperationTime()); }},
      {"Options", [](P* p) { p->SetOptions({cpoShowHourGlass}); },
       [](P* p) { return std::to_string(p->Options().Low64()); }},
      {"OverWriteExistingFiles", [](P* p) { p->SetOverWriteExistingFiles(true); },
       [](P* p) { return std::to_string(p->OverWriteExistingFiles()); }},
      {"PageNumberFormat", [](P* p) { p->SetPageNumberFormat(pnfRoman); },
       [](P* p) { return std::to_string(int(p->PageNumberFormat())); }},
      {"PrintTitle", [](P* p) { p->SetPrintTitle("Station 7"); },
       [](P* p) { return std::string(p->PrintTitle()); }},
      {"TimeFormat", [](P* p) { p->SetTimeFormat(1); },
       [](P* p) { return std::to_string(p->TimeFormat()); }},
      {"Version", [](P* p) { p->SetVersion(3); },
       [](P* p) { return std::to_string(p->Version()); }},
      {"CurrentLink", [](P* p) { p->SetCurrentLink(p->Links(1)); },
       [](P* p) { return std::string(p->CurrentLink()->Name()); }},
      {"PreviewOptions.Caption", [](P* p) { p->PreviewOptions()->SetCaption("Readings"); },
       [](P* p) { return std::string(p->PreviewOptions()->Caption()); }},
      {"PreviewOptions.EnableOptions",
       [](P* p) {
         p->PreviewOptions()->SetEnableOptions({peoHelp, peoPrint});
       },
       [](P* p) { return std::to_string(p->PreviewOptions()->EnableOptions().Low64()); }},
      {"PreviewOptions.VisibleOptions",
       [](P* p) { p->PreviewOptions()->SetVisibleOptions({pvoPrint}); },
       [](P* p) { return std::to_string(p->PreviewOptions()->VisibleOptions().Low64()); }},
      {"PreviewOptions.HelpContext", [](P* p) { p->PreviewOptions()->SetHelpContext(12); },
       [](P* p) { return std::to_string(p->PreviewOptions()->HelpContext()); }},
      {"PreviewOptions.SavePosition", [](P* p) { p->PreviewOptions()->SetSavePosition(false); },
       [](P* p) { return std::to_string(p->PreviewOptions()->SavePosition()); }},
      {"PreviewOptions.SaveZoomPosition",
       [](P* p) { p->PreviewOptions()->SetSaveZoomPosition(false); },
       [](P* p) { return std::to_string(p->PreviewOptions()->SaveZoomPosition()); }},
      {"PreviewOptions.WindowState", [](P* p) { p->PreviewOptions()->SetWindowState(2); },
       [](P* p) { return std::to_string(p->PreviewOptions()->WindowState()); }},
      {"PreviewOptions.PreviewBoundsRect",
       [](P* p) { p->PreviewOptions()->SetBoundsRect(TRect(100, 50, 600, 450)); },
       [](P* p) {
         // The rectangle is given as left, top, width and height, so TRect(100, 50, 600, 450)
         // reads as "100,50,500,400".
         const TRect r = p->PreviewOptions()->BoundsRect();
         return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                std::to_string(r.Width()) + "," + std::to_string(r.Height());
       }},
      {"OnAddReportLink",
       [](P* p) {
         // The owner is cast without a check, so a printer used with this table must be owned by a
         // TPrinterForm. The handler is bound to that same form, which is what allows its name to
         // be found when the description is written.
         p->OnAddReportLink =
             MakeEvent<&TPrinterForm::LinkAdded>(static_cast<TPrinterForm*>(p->Owner()));
       },
       [](P* p) { return Method(p->Owner(), p->OnAddReportLink.Method()); }},
      {"OnChangeCurrentLink",
       [](P* p) {
         p->OnChangeCurrentLink =
             MakeEvent<&TPrinterForm::CurrentLinkChanged>(static_cast<TPrinterForm*>(p->Owner()));
       },
       [](P* p) { return Method(p->Owner(), p->OnChangeCurrentLink.Method()); }},
      {"OnNewPage",
       [](P* p) {
         p->OnNewPage =
             MakeEvent<&TPrinterForm::PageStarted>(static_cast<TPrinterForm*>(p->Owner()));
       },
       [](P* p) { return Method(p->Owner(), p->OnNewPage.Method()); }},
      {"OnPrintDeviceBusy",
       [](P* p) {
         p->OnPrintDeviceBusy =
             MakeEvent<&TPrinterForm::DeviceBusy>(static_cast<TPrinterForm*>(p->Owner()));
       },
       [](P* p) { return Method(p->Owner(), p->OnPrintDeviceBusy.Method()); }},
  };
  return properties;
}

class PrinterStreaming : public ReportLinkStreaming {
protected:
  // A form holding a printer with two links.
  static TCustomdxComponentPrinter* Build(TComponent* Form) {
    // This hides the fixture's Build of the same name. The links here are left at their defaults,
    // so that nothing but the printer's own properties can appear in its part of the text.
    Form->SetName("Form1");
    auto* printer = new TdxComponentPrinter(Form);
    printer->SetName("Printer1");
    for (const char* name : {"Link1", "Link2"}) {
      auto* link = new TBasedxReportLink(Form);
      link->SetName(name);
      printer->AddLink(link);
    }
    return printer;
  }
  // The printer's own lines of a description, before its links.
  static std::string PrinterPart(const std::string& Description) {
    // Both links have names and some properties that the printer has too, such as the formats, so
    // the search is cut off where the first link begins.
    const size_t from = Description.find("object Printer1");
    return Description.substr(from, Description.find("object Link1") - from);
  }
  static TCustomdxComponentPrinter* PrinterOf(TComponent* Form) {
    return dynamic_cast<TCustomdxComponentPrinter*>(Form->FindComponent("Printer1"));
  }
};

// A printer at its defaults writes none of its properties; each one set is written and read back
// alone, the others staying at their defaults.
TEST_F(PrinterStreaming, EachStoredPropertyIsWrittenOnlyOffItsDefaultAndReadBack) {
  TPrinterForm plain;
  Build(&plain);
  const std::string fresh = PrinterPart(Text(&plain));
  // The current link is a reference, written whenever there is one.
  EXPECT_NE(fresh.find("CurrentLink = Link1"), std::string::npos) << fresh;
  for (const PrinterProperty& p : PrinterProperties()) {
    // The part after the last dot is the name looked for: "PreviewOptions.Caption" gives
    // "Caption". Without a dot, rfind returns npos and adding 1 wraps it to 0, so the whole name
    // is kept.
    const std::string name = std::string(p.Name).substr(std::string(p.Name).rfind('.') + 1);
    if (name != "CurrentLink") {
      EXPECT_EQ(fresh.find(name + " ="), std::string::npos) << name << "\n" << fresh;
    }
  }
  // This printer is never changed. It supplies the expected value for every property that the
  // round at hand does not set.
  TPrinterForm reference;
  TCustomdxComponentPrinter* defaults = Build(&reference);
  for (const PrinterProperty& p : PrinterProperties()) {
    // A new pair of forms is made in each round, so no setting of an earlier round can hide a
    // property that is written by mistake or lost.
    TPrinterForm form, copy;
    TCustomdxComponentPrinter* printer = Build(&form);
    p.Set(printer);
    const std::string description = Text(&form);
    // This guards the table itself: if a row set the default value, the property would not be
    // written and the rest of the round would test nothing.
    ASSERT_NE(p.Get(printer), p.Get(defaults)) << p.Name;
    const std::string name = std::string(p.Name).substr(std::string(p.Name).rfind('.') + 1);
    EXPECT_NE(PrinterPart(description).find(name), std::string::npos) << p.Name << "\n"
                                                                      << description;
    ReadText(description, &copy);
    TCustomdxComponentPrinter* read = PrinterOf(&copy);
    ASSERT_NE(read, nullptr) << description;
    // The whole table is compared after each single change, so a setter or reader that disturbs a
    // neighbour shows up under that neighbour's name. The two names are compared as pointers,
    // which works because both loops go over the same static table.
    for (const PrinterProperty& other : PrinterProperties())
      EXPECT_EQ(other.Get(read), other.Get(other.Name == p.Name ? printer : defaults))
          << other.Name << " after setting " << p.Name << "\n"
          << description;
  }
}

// Every property set at once survives too, and the handlers are the copy's own methods.
TEST_F(PrinterStreaming, AConfiguredPrinterComesBackWhole) {
  TPrinterForm form, copy;
  TCustomdxComponentPrinter* printer = Build(&form);
  for (const PrinterProperty& p : PrinterProperties()) p.Set(printer);
  const std::string description = Text(&form);
  ReadText(description, &copy);
  TCustomdxComponentPrinter* read = PrinterOf(&copy);
  ASSERT_NE(read, nullptr) << description;
  for (const PrinterProperty& p : PrinterProperties())
    EXPECT_EQ(p.Get(read), p.Get(printer)) << p.Name << "\n" << description;
  // The name alone would also fit the first form's method, so the object behind the handler is
  // checked too.
  EXPECT_EQ(read->OnNewPage.Method().Data, &copy);
  EXPECT_EQ(read->CurrentLink(), copy.FindComponent("Link2"));
  ASSERT_EQ(read->LinkCount(), 2);
}

// The setters' limits hold for a description too.
TEST_F(PrinterStreaming, RefusedValuesStayRefused) {
  TPrinterForm form, copy;
  Build(&form);
  std::string description = Text(&form);
  // The new lines go directly below the printer's heading, because an object's properties must
  // stand before the objects nested in it. The printer is at its defaults, so none of the added
  // names occurs there already.
  const size_t head = description.find("object Printer1: TdxComponentPrinter");
  ASSERT_NE(head, std::string::npos) << description;
  // The preview's window state and bounds: no state beyond maximised, and a rectangle from the
  // smallest to the largest coordinate kept where its size and moves stay countable.
  description.insert(description.find('\n', head) + 1,
                     "    LongOperationTime = -5\n    DateFormat = 999\n"
                     "    PreviewOptions.WindowState = 77\n"
                     "    PreviewOptions.PreviewBoundsRect = {\n"
                     "      0000008000000080FFFFFF7FFFFFFF7F}\n");
  ASSERT_NO_THROW(ReadText(description, &copy)) << description;
  TCustomdxComponentPrinter* printer = PrinterOf(&copy);
  ASSERT_NE(printer, nullptr) << description;
  // Out-of-range numbers are brought to the nearest limit: -5 becomes 0 and 999 becomes the last
  // entry in the list of date formats.
  EXPECT_EQ(printer->LongOperationTime(), 0);
  EXPECT_EQ(printer->DateFormat(), GetDateFormats()->Count() - 1);
  TdxPreviewOptions* options = printer->PreviewOptions();
  // The window state is not brought to a limit. The value 77 is refused as a whole, so the state
  // stays 0 and does not become 2.
  EXPECT_EQ(options->WindowState(), 0);
  constexpr int limit = TdxPreviewOptions::PreviewCoordinateLimit;
  // The left and top edges stop at -limit and the size at limit, so the right and bottom edges
  // come to -limit + limit = 0.
  EXPECT_EQ(options->BoundsRect(), TRect(-limit, -limit, 0, 0));
  EXPECT_EQ(options->Width(), limit);
  // The edge and the width are limited separately. Left stops at limit and the width at limit, so
  // the right edge is 2 * limit, which must still fit into an int.
  options->SetLeft(0x7FFFFFFF);
  options->SetWidth(0x7FFFFFFF);
  EXPECT_EQ(options->BoundsRect(), TRect(limit, -limit, 2 * limit, 0));
  options->SetTop(int(0x80000000));
  // A negative height counts as zero, so the bottom edge falls on the top edge at -limit and does
  // not end up above it.
  options->SetHeight(-4);
  EXPECT_EQ(options->BoundsRect(), TRect(limit, -limit, 2 * limit, -limit));
  options->SetWindowState(-1);
  options->SetWindowState(2);
  // Neither -1 nor 3 is taken, so the 2 set in between remains.
  options->SetWindowState(3);
  EXPECT_EQ(options->WindowState(), 2);
}

// ---------------------------------------------------------------------------------------------
// Dialog entries

// Event handlers that run the test's functions (events bind to methods).
class THandlers : public TObject {
public:
  // A test must fill in a function before it binds the event of the same name, because calling an
  // empty std::function throws. The functions can capture the test's locals, which is why the
  // handlers pass on just those arguments that the tests look at.
  std::function<void(bool)> PageSetup;
  std::function<void(TComponent*)> BeforeDesign;
  std::function<void(bool&)> Design;
  std::function<void(TBasedxPrintStyle*, bool&)> FilterStyle;
  std::function<void(TBasedxReportLink*, TdxTextAlignX&, bool&, int, int)> PrinterTitle;
  std::function<void(TdxTextAlignX&)> LinkTitle;
  void OnPageSetup(TObject*, TBasedxReportLink*, bool Done) { PageSetup(Done); }
  void OnBeforeDesign(TObject*, TBasedxReportLink*, TComponent* D) { BeforeDesign(D); }
  void OnDesign(TObject*, TBasedxReportLink*, bool& Done) { Design(Done); }
  void OnFilterStyle(TBasedxReportLink*, TBasedxPrintStyle* S, bool& Accept) {
    FilterStyle(S, Accept);
  }
  void OnPrinterTitle(TObject*, TBasedxReportLink* L, TCanvas*, const TRect&, TdxTextAlignX& AlignX,
                      TdxTextAlignY&, TColor&, TFont*, bool& Done, int Numerator, int Denominator) {
    PrinterTitle(L, AlignX, Done, Numerator, Denominator);
  }
  void OnLinkTitle(TBasedxReportLink*, TCanvas*, const TRect&, TdxTextAlignX& AlignX,
                   TdxTextAlignY&, TColor&, TFont*, bool&, int, int) {
    LinkTitle(AlignX);
  }
};

class ReportLinkDialogs : public PrinterTest {
protected:
  // The dialog hooks are saved when the fixture is made and restored when it goes, so each test
  // may install its own without affecting later ones.
  DialogsScope FDialogs;
  THandlers FHandlers;
};

struct PageSetupCall {
  bool Called = false;
  bool PreviewOffered = false, PrintOffered = false;
  TBasedxPrintStyle* Style = nullptr;
};
PageSetupCall GPageSetup;
// The dialog hook receives nothing but the dialog's data, so the test hands in its script and
// reads the outcome through globals. Scripts often capture locals by reference; a test must
// therefore set its own script before a dialog can open.
std::function<bool(TdxPageSetupDlgData&)> GPageSetupScript;

bool ScriptedPageSetup(TdxPageSetupDlgData& Data) {
  // What the link offered is noted before the script runs, since the script is free to change the
  // data.
  GPageSetup.Called = true;
  GPageSetup.PreviewOffered = Data.ShowPreviewButton;
  GPageSetup.PrintOffered = Data.ShowPrintButton;
  GPageSetup.Style = Data.PrintStyle;
  return GPageSetupScript(Data);
}

// Without a style manager the page set-up edits a style of its own and gives the page back
// only when confirmed; the preview and print requests are offered only with a component.
TEST_F(ReportLinkDialogs, PageSetupOnTheLinksOwnPage) {
  TRecordingLink* link = AddLink(2);
  dxPSDialogs().ExecutePageSetupDialog = &ScriptedPageSetup;
  std::vector<std::string> events;
  FHandlers.PageSetup = [&](bool Done) { events.push_back(Done ? "done" : "cancelled"); };
  FPrinter.OnPageSetup = MakeEvent<&THandlers::OnPageSetup>(&FHandlers);
  struct Case {
    const char* Name;
    bool Confirm, WithComponent;
    bool PreviewClicked;
  };
  for (const Case& c : std::vector<Case>{{"cancelled", false, true, false},
                                         {"confirmed", true, true, true},
                                         {"without component", true, false, true}}) {
    GPageSetup = {};
    // The page is set back to portrait in each round, so landscape at the end can come only from
    // this round's dialog.
    link->PrinterPage()->SetOrientation(poPortrait);
    // The component is not put back, so this case has to stay last in the list.
    if (!c.WithComponent) link->SetComponent(nullptr);
    // The script changes the style it is given and not the link. Whether the change reaches the
    // link's page then depends on the answer alone: portrait stays after a cancel, landscape
    // arrives after a confirmation.
    GPageSetupScript = [&](TdxPageSetupDlgData& Data) {
      Data.PrintStyle->PrinterPage()->SetOrientation(poLandscape);
      Data.PreviewClicked = c.PreviewClicked;
      return c.Confirm;
    };
    bool preview = false, print = false;
    // Passing both pointers asks for both buttons. They are still withheld when the link has no
    // component, as there would be nothing to show or print.
    EXPECT_EQ(link->PageSetup(&preview, &print), c.Confirm) << c.Name;
    EXPECT_TRUE(GPageSetup.Called) << c.Name;
    EXPECT_EQ(GPageSetup.PreviewOffered, c.WithComponent) << c.Name;
    EXPECT_EQ(GPageSetup.PrintOffered, c.WithComponent) << c.Name;
    EXPECT_EQ(link->PrinterPage()->Orientation(), c.Confirm ? poLandscape : poPortrait) << c.Name;
    // In the last case the script reports a preview click although no button was offered, and the
    // link must not pass that request on.
    EXPECT_EQ(preview, c.WithComponent && c.PreviewClicked) << c.Name;
    EXPECT_FALSE(print) << c.Name;
  }
  // The event fires once per round, for the cancelled dialog too, and carries the answer.
  EXPECT_EQ(events, (std::vector<std::string>{"cancelled", "done", "done"}));
}

TEST_F(ReportLinkDialogs, PageSetupOnTheCurrentStyleAndThroughThePrinter) {
  TRecordingLink* link = AddLink(2);
  auto* manager = new TdxPrintStyleManager(&FPrinter);
  auto* style = new TdxPSPrintStyle(&FPrinter);
  style->SetManager(manager);
  manager->SetCurrentStyle(style);
  link->SetStyleManager(manager);
  dxPSDialogs().ExecutePageSetupDialog = &ScriptedPageSetup;
  GPageSetup = {};
  GPageSetupScript = [](TdxPageSetupDlgData&) { return true; };
  EXPECT_TRUE(FPrinter.PageSetup());
  // With a style current, the dialog works on that very style and not on a temporary one, so its
  // changes go directly to the style's page.
  EXPECT_EQ(GPageSetup.Style, style);
  EXPECT_FALSE(GPageSetup.PreviewOffered); // no flag asked for: no button
}

// A designer window registered for the link's class.
class TTestDesigner : public TComponent, public IdxReportLinkDesigner {
  DECLARE_CLASS(TTestDesigner, TComponent)
public:
  explicit TTestDesigner(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void SetReportLink(TBasedxReportLink* L) override { FLink = L; }
  // FApplied is passed by reference, so the script decides what Applied reports once the window
  // has closed.
  bool Execute() override { return Script(FLink, FApplied); }
  bool Applied() const override { return FApplied; }
  // The window's run: changes the link, says whether it applied them, answers the result.
  static std::function<bool(TBasedxReportLink*, bool& Applied)> Script;

private:
  TBasedxReportLink* FLink = nullptr;
  bool FApplied = false;
};
std::function<bool(TBasedxReportLink*, bool&)> TTestDesigner::Script;
IMPLEMENT_CLASS_FACTORY(TTestDesigner, TComponent)

TEST_F(ReportLinkDialogs, DesignReportKeepsOrUndoesTheDesignersChanges) {
  TRecordingLink* link = AddLink(2);
  EXPECT_FALSE(link->HasDesignWindow());
  EXPECT_FALSE(FPrinter.DesignReport(link)); // no designer registered
  const auto designer = TdxReportLinkDesignerClass::Of<TTestDesigner>();
  dxPSRegisterReportLink(TdxReportLinkClass::Of<TBasedxReportLink>(), TComponent::StaticClass(),
                         designer);
  std::vector<std::string> log;
  FHandlers.BeforeDesign = [&](TComponent* D) {
    log.push_back(D && D->ClassType() == TTestDesigner::StaticClass() ? "before" : "?");
  };
  FHandlers.Design = [&](bool& Done) {
    log.push_back(Done ? "designed" : "not designed");
    // The state is read inside the event to show that the printer still counts as designing at
    // that moment. After DesignReport returns, the flag must be cleared.
    log.push_back(FPrinter.State() & cpsDesigning ? "designing" : "idle");
  };
  FPrinter.OnBeforeDesignReport = MakeEvent<&THandlers::OnBeforeDesign>(&FHandlers);
  FPrinter.OnDesignReport = MakeEvent<&THandlers::OnDesign>(&FHandlers);
  struct Case {
    const char* Name;
    bool Result, Applied;
    const char* Caption; // the caption the link ends with
  };
  // In the third case the window applied its changes before it was cancelled, so the result is
  // false and yet the new caption stays. Undoing is right only when nothing was confirmed and
  // nothing was applied.
  for (const Case& c : std::vector<Case>{{"confirmed", true, false, "changed"},
                                         {"cancelled", false, false, "original"},
                                         {"applied, then cancelled", false, true, "changed"}}) {
    link->SetCaption("original");
    // The flag is raised in each round so that a lowered flag proves a rebuild. It falls only for
    // a confirmed result, so it stays up in the third case even though the caption was kept.
    link->SetRebuildNeeded(true);
    TTestDesigner::Script = [&](TBasedxReportLink* L, bool& Applied) {
      L->SetCaption("changed");
      Applied = c.Applied;
      return c.Result;
    };
    log.clear();
    EXPECT_EQ(FPrinter.DesignReport(link), c.Result) << c.Name;
    EXPECT_EQ(link->Caption(), c.Caption) << c.Name;
    EXPECT_EQ(log, (std::vector<std::string>{"before", c.Result ? "designed" : "not designed",
                                             "designing"}))
        << c.Name;
    // A confirmed design rebuilds the report.
    EXPECT_EQ(link->RebuildNeeded(), !c.Result) << c.Name;
    EXPECT_FALSE(FPrinter.State() & cpsDesigning);
  }
  // The registry is shared by the whole program, so the designer is taken out again. Otherwise
  // later tests would find a design window where they expect none.
  dxPSUnregisterReportLink(TdxReportLinkClass::Of<TBasedxReportLink>(), TComponent::StaticClass(),
                           designer);
}

// The menu builder a test registers: it records what the link gives it and hands the items'
// clicks back.
struct MenuCall {
  std::vector<std::string> Captions;
  TBasedxPrintStyle* Current = nullptr;
  // The two click handlers are kept so that a test can call them as a menu would, with no real
  // menu present.
  TNotifyEvent DefineClick, StyleClick;
  bool IncludeDefine = false;
};
MenuCall GMenu;

void RecordMenu(TComponent*, TNotifyEvent DefineClick, TNotifyEvent StyleClick,
                TBasedxPrintStyle* Current, TStrings* Styles, bool IncludeDefine) {
  // Everything is cleared first, so the captions of an earlier menu cannot mix with the new ones.
  GMenu = {};
  for (int i = 0; i < Styles->Count(); ++i) GMenu.Captions.push_back(Styles->Strings(i));
  GMenu.Current = Current;
  GMenu.DefineClick = DefineClick;
  GMenu.StyleClick = StyleClick;
  GMenu.IncludeDefine = IncludeDefine;
}

// A menu item stands for a style through its owner in these tests.
TBasedxPrintStyle* StyleOfItem(TObject* Sender) { return dynamic_cast<TBasedxPrintStyle*>(Sender); }

class PrintStylesMenu : public ReportLinkDialogs {
protected:
  void SetUp() override {
    // The base class sets up the printer first, because the link, the manager and the styles below
    // all depend on it.
    ReportLinkDialogs::SetUp();
    FLink = AddLink(2);
    FManager = new TdxPrintStyleManager(&FPrinter);
    for (const char* caption : {"Portrait", "Landscape", "Draft"}) {
      auto* style = new TdxPSPrintStyle(&FPrinter);
      style->SetStyleCaption(caption);
      style->SetManager(FManager);
      // The tests use the positions: 0 is Portrait, 1 is Landscape and 2 is Draft.
      FStyles.push_back(style);
    }
    FManager->SetCurrentStyle(FStyles[0]);
    FLink->SetStyleManager(FManager);
    dxPSDialogs().BuildPrintStylesMenu = &RecordMenu;
    // In these tests the sender of a click is the style itself, so finding the style of an item
    // comes down to a cast. Any other object gives null.
    dxPSDialogs().StyleOfMenuItem = &StyleOfItem;
    dxPSDialogs().ExecutePageSetupDialog = &ScriptedPageSetup;
  }
  TRecordingLink* FLink = nullptr;
  TdxPrintStyleManager* FManager = nullptr;
  std::vector<TBasedxPrintStyle*> FStyles;
};

// The styles the filter accepts, the current one always among them, the define item last.
TEST_F(PrintStylesMenu, ListsTheStylesTheFilterAccepts) {
  // Draft is made current although the filter accepts Landscape alone. Draft must be listed all
  // the same, or the menu could not show which style is in use. The list keeps the manager's
  // order, hence Landscape before Draft.
  FManager->SetCurrentStyle(FStyles[2]);
  FHandlers.FilterStyle = [](TBasedxPrintStyle* S, bool& Accept) {
    Accept = S->StyleCaption() == "Landscape";
  };
  FLink->OnFilterStyle = MakeEvent<&THandlers::OnFilterStyle>(&FHandlers);
  TComponent root(nullptr);
  FLink->BuildPrintStylesMenu(&root);
  EXPECT_EQ(GMenu.Captions, (std::vector<std::string>{"Landscape", "Draft"}));
  EXPECT_EQ(GMenu.Current, FStyles[2]);
  EXPECT_TRUE(GMenu.IncludeDefine);
  // Without a style manager there is no menu.
  GMenu = {};
  // The record was cleared just before, so captions or a click handler found now would mean that
  // the builder was called without a manager.
  FLink->SetStyleManager(nullptr);
  FLink->BuildPrintStylesMenu(&root);
  EXPECT_TRUE(GMenu.Captions.empty() && !GMenu.StyleClick);
}

// A style chosen becomes current and its page set-up runs: cancelled, the previous style comes
// back; a print request prints, a preview request previews.
TEST_F(PrintStylesMenu, ChoosingAStyleRunsItsPageSetup) {
  TComponent root(nullptr);
  FLink->BuildPrintStylesMenu(&root);
  ASSERT_TRUE(bool(GMenu.StyleClick));
  struct Case {
    const char* Name;
    bool Confirm, Print;
    TBasedxPrintStyle* Expected;
    int Jobs;
  };
  const std::vector<Case> cases = {{"cancelled", false, false, FStyles[0], 0},
                                   {"confirmed", true, false, FStyles[1], 0},
                                   {"print asked", true, true, FStyles[1], 1}};
  for (const Case& c : cases) {
    // Each round starts from the first style. This gives the cancelled case a style to go back to
    // and makes the change visible in the others.
    FManager->SetCurrentStyle(FStyles[0]);
    // The backend keeps the jobs of earlier rounds, so the test counts how many this click has
    // added.
    const size_t jobs = FBackend->Jobs.size();
    GPageSetup = {};
    GPageSetupScript = [&](TdxPageSetupDlgData& Data) {
      Data.PrintClicked = c.Print;
      return c.Confirm;
    };
    // The print dialog is answered with yes, so a print request runs through to a job and does not
    // wait for a user.
    dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData&, const AnsiString&) { return true; };
    GMenu.StyleClick(FStyles[1]);
    // The page set-up received the chosen style, so that style was already current when the dialog
    // opened. Cancelling therefore has to undo the choice and not merely skip it.
    EXPECT_EQ(GPageSetup.Style, FStyles[1]) << c.Name;
    EXPECT_EQ(FManager->CurrentStyle(), c.Expected) << c.Name;
    EXPECT_EQ(FBackend->Jobs.size() - jobs, size_t(c.Jobs)) << c.Name;
  }
  // An item that stands for no style changes nothing.
  FManager->SetCurrentStyle(FStyles[0]);
  GPageSetup = {};
  // The root component is not a style, so the cast gives null. The click must then stop before it
  // opens a dialog or changes the current style.
  GMenu.StyleClick(&root);
  EXPECT_FALSE(GPageSetup.Called);
  EXPECT_EQ(FManager->CurrentStyle(), FStyles[0]);
}

TEST_F(PrintStylesMenu, DefineStylesRunsTheManagersDialog) {
  TComponent root(nullptr);
  FLink->BuildPrintStylesMenu(&root);
  ASSERT_TRUE(bool(GMenu.DefineClick));
  // The hook below captures nothing, and static variables are how it can still share these values
  // with the test.
  static int state = 0;
  static bool print = false;
  dxPSDialogs().ShowDefinePrintStylesDialog = [](TdxDefinePrintStylesDlgData& Data) {
    state = Data.StyleManager ? 1 : 0;
    // The script answers the dialog with or without a print request, and the link has to read this
    // from the data once the dialog has closed.
    Data.PrintBtnClicked = print;
    return true;
  };
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData&, const AnsiString&) { return true; };
  for (bool asked : {false, true}) {
    print = asked;
    state = 0;
    const size_t jobs = FBackend->Jobs.size();
    GMenu.DefineClick(nullptr);
    EXPECT_EQ(state, 1);
    // A job is added only when printing was asked for, so closing the dialog normally prints
    // nothing.
    EXPECT_EQ(FBackend->Jobs.size() - jobs, size_t(asked ? 1 : 0)) << asked;
    // The flag is checked in both rounds, because it must be cleared whether or not a print
    // followed.
    EXPECT_FALSE(FPrinter.State() & cpsDefiningStyles);
  }
}

// ---------------------------------------------------------------------------------------------
// The title's custom drawing: the printer's handler first, the link's only when it left the
// drawing to do.
TEST_F(ReportLinkDialogs, TitleCustomDrawGoesToThePrinterFirst) {
  TRecordingLink* link = AddLink(1);
  // With no handler on the printer or the link there is nothing to call. A handler on the printer
  // alone is enough to change this answer, as the check after the binding shows.
  EXPECT_FALSE(link->HasTitleCustomDraw());
  std::vector<std::string> log;
  bool printerDone = false;
  FHandlers.PrinterTitle = [&](TBasedxReportLink* L, TdxTextAlignX& AlignX, bool& Done,
                               int Numerator, int Denominator) {
    log.push_back("printer " + std::to_string(Numerator) + "/" + std::to_string(Denominator) +
                  (L == link ? "" : " other"));
    // The printer's handler changes the alignment even when it leaves the drawing undone, so the
    // test can see whether the link's handler gets the changed value.
    AlignX = taRight;
    Done = printerDone;
  };
  FPrinter.OnCustomDrawReportTitle = MakeEvent<&THandlers::OnPrinterTitle>(&FHandlers);
  EXPECT_TRUE(link->HasTitleCustomDraw());
  FHandlers.LinkTitle = [&](TdxTextAlignX& AlignX) {
    log.push_back(AlignX == taRight ? "link sees right" : "link");
  };
  link->OnCustomDrawReportLinkTitle = MakeEvent<&THandlers::OnLinkTitle>(&FHandlers);
  const std::string pair =
      std::to_string(GetReportUnitsPerInch()) + "/" + std::to_string(GetScreenPixelsPerInch());
  for (bool done : {false, true}) {
    printerDone = done;
    log.clear();
    // The alignment starts at left, so "link sees right" can be logged only if the printer's
    // change was passed on.
    TdxTextAlignX x = taLeft;
    TdxTextAlignY y = taTop;
    TColor color = clWhite;
    bool handled = false;
    // The canvas may be null here because neither handler draws anything. A handler that does
    // would need a real one.
    link->DoCustomDrawReportLinkTitle(nullptr, TRect(0, 0, 10, 10), x, y, color,
                                      link->ReportTitle()->Font(), handled);
    std::vector<std::string> expected{"printer " + pair};
    // With done false both handlers run and the log has two entries. With done true the printer
    // has finished the title, so the link's handler is passed over and one entry remains.
    if (!done) expected.push_back("link sees right");
    EXPECT_EQ(log, expected) << done;
    EXPECT_EQ(handled, done);
  }
}

} // namespace
