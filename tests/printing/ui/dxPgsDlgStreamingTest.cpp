// The page set-up dialog component in a form description: each setting off its default is
// written and read back from text and binary, the title only when it is not the resource text,
// the handlers by name, and the style by reference.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPgsDlg.h"
#include "tests/support/ComponentText.h"

// A form with the dialog's handlers, writing the components it owns that have no parent.
class TSetupForm : public TComponent {
  DECLARE_CLASS(TSetupForm, TComponent)
public:
  explicit TSetupForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // The owned components without a parent, such as the dialog, are handed to Proc besides whatever
  // the base class passes on. Without this loop they would be missing from the description, and
  // the tests would find no Setup1 in the copies they read.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    TComponent::GetChildren(Proc, Root);
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
  void SetupShown(TObject*) {}
  void SetupClosed(TObject*) {}
  void DrawSample(TBasedxPrintStyle*, TCanvas*, const TRect&, const TRect&, const TRect&,
                  const TRect&) {}
};
// Publishing ties each handler's name to its code. Handler needs that to turn an event back into a
// name, and the reader needs it to bind a line such as OnShow = SetupShown.
BEGIN_PUBLISHED(TSetupForm, TComponent)
  PUBLISH_METHOD(SetupShown)
  PUBLISH_METHOD(SetupClosed)
  PUBLISH_METHOD(DrawSample)
END_PUBLISHED(TSetupForm, TComponent)

namespace {

// One row per setting. Set moves it off its default and Get turns its value into text, so numbers,
// sets, references and handlers all go through the same comparison. A Set that left Get unchanged
// would prove nothing, so the round trip asserts the difference first.
struct TSetting {
  const char* Name; // as the description writes it
  std::function<void(TdxPageSetupDialog*)> Set;
  std::function<std::string(TdxPageSetupDialog*)> Get;
};

// Looks the code up in the class of Root and answers "none" when no handler is assigned. The event
// of a copy is bound to another form instance, so names are compared, not instances.
std::string Handler(TObject* Root, const TMethod& M) {
  return M.Code ? std::string(MethodName(Root->ClassType(), M.Code)) : "none";
}

const std::vector<TSetting>& Settings() {
  using D = TdxPageSetupDialog;
  // Built once and returned by reference. The round trip calls Settings() in a nested loop and
  // compares the addresses of rows to spot the moved setting, so each call must give the same
  // vector.
  static const std::vector<TSetting> settings = {
      {"ActivePageIndex", [](D* d) { d->SetActivePageIndex(2); },
       [](D* d) { return std::to_string(d->ActivePageIndex()); }},
      {"ButtonsEnabled", [](D* d) { d->SetButtonsEnabled({psbPrint}); },
       [](D* d) { return std::to_string(d->ButtonsEnabled().Low64()); }},
      {"ButtonsVisible",
       [](D* d) {
         d->SetButtonsVisible({psbHelp, psbPreview});
       },
       [](D* d) { return std::to_string(d->ButtonsVisible().Low64()); }},
      {"HFMode", [](D* d) { d->SetHFMode(hfmOneSection); },
       [](D* d) { return std::to_string(int(d->HFMode())); }},
      {"HelpContext", [](D* d) { d->SetHelpContext(41); },
       [](D* d) { return std::to_string(d->HelpContext()); }},
      {"OptionsEnabled",
       [](D* d) {
         d->SetOptionsEnabled({psoMargins, psoHFFont});
       },
       [](D* d) { return std::to_string(d->OptionsEnabled().Low64()); }},
      {"OptionsVisible", [](D* d) { d->SetOptionsVisible({}); },
       [](D* d) { return std::to_string(d->OptionsVisible().Low64()); }},
      {"PrintStyle",
       [](D* d) {
         // Each form has its own Style1, so the style is looked up in the owner of this dialog.
         // Get answers the name for the same reason: the pointers of two forms would differ.
         d->SetPrintStyle(static_cast<TBasedxPrintStyle*>(d->Owner()->FindComponent("Style1")));
       },
       [](D* d) { return std::string(d->PrintStyle() ? d->PrintStyle()->Name() : "none"); }},
      {"Title", [](D* d) { d->SetTitle("Sayfa Yap\xfds\xfd"); },
       [](D* d) { return std::string(d->Title()); }},
      {"OnClose",
       [](D* d) {
         // The cast holds because Build makes a TSetupForm the owner of the dialog. The next two
         // events rest on the same rule.
         d->OnClose = MakeEvent<&TSetupForm::SetupClosed>(static_cast<TSetupForm*>(d->Owner()));
       },
       [](D* d) { return Handler(d->Owner(), d->OnClose.Method()); }},
      {"OnCustomDrawPreview",
       [](D* d) {
         d->OnCustomDrawPreview =
             MakeEvent<&TSetupForm::DrawSample>(static_cast<TSetupForm*>(d->Owner()));
       },
       [](D* d) { return Handler(d->Owner(), d->OnCustomDrawPreview.Method()); }},
      {"OnShow",
       [](D* d) {
         d->OnShow = MakeEvent<&TSetupForm::SetupShown>(static_cast<TSetupForm*>(d->Owner()));
       },
       [](D* d) { return Handler(d->Owner(), d->OnShow.Method()); }},
  };
  return settings;
}

// Form owns the manager, the style and the dialog, so the returned pointer is good only as long as
// Form lives. The names matter: Style1 and Setup1 are looked up later through FindComponent.
TdxPageSetupDialog* Build(TSetupForm* Form) {
  Form->SetName("Form1");
  auto* manager = new TdxPrintStyleManager(Form);
  manager->SetName("Styles1");
  auto* style = new TdxPSPrintStyle(Form);
  style->SetName("Style1");
  style->SetManager(manager);
  auto* dialog = new TdxPageSetupDialog(Form);
  dialog->SetName("Setup1");
  return dialog;
}

class PageSetupStreaming : public ::testing::Test {
protected:
  void SetUp() override {
    // The reader creates objects from the class names it meets in a description, so the classes
    // are registered before a test reads one.
    RegisterPageSetupDialog();
    RegisterClasses({TSetupForm::StaticClass(), TdxPSPrintStyle::StaticClass()});
  }
};

// Each setting alone: written only once moved, read back from text and binary with the others
// at their defaults.
TEST_F(PageSetupStreaming, EachSettingIsWrittenOnlyOffItsDefaultAndReadBack) {
  TSetupForm plain;
  Build(&plain);
  const std::string fresh = DescriptionOf(&plain);
  for (const TSetting& s : Settings())
    EXPECT_EQ(fresh.find(std::string(s.Name) + " ="), std::string::npos) << s.Name << "\n" << fresh;
  TSetupForm reference;
  TdxPageSetupDialog* defaults = Build(&reference);
  for (const TSetting& s : Settings()) {
    SCOPED_TRACE(s.Name);
    TSetupForm form;
    TdxPageSetupDialog* dialog = Build(&form);
    s.Set(dialog);
    // Stops the test when Set did not move the value, since the comparisons below would then pass
    // without a round trip having carried anything.
    ASSERT_NE(s.Get(dialog), s.Get(defaults));
    const std::string text = DescriptionOf(&form);
    EXPECT_NE(text.find(std::string(s.Name) + " ="), std::string::npos) << text;
    TSetupForm fromText, fromBinary;
    ReadDescription(text, &fromText);
    ReadBinaryDescription(BinaryDescriptionOf(&form), &fromBinary);
    for (TSetupForm* copy : {&fromText, &fromBinary}) {
      auto* read = dynamic_cast<TdxPageSetupDialog*>(copy->FindComponent("Setup1"));
      ASSERT_NE(read, nullptr) << text;
      // The moved setting must equal that of the dialog written, while the others must equal those
      // of the untouched reference. A property that spills over into another one fails here under
      // the name of that other one.
      for (const TSetting& other : Settings())
        EXPECT_EQ(other.Get(read), other.Get(&other == &s ? dialog : defaults)) << other.Name;
    }
  }
}

// The title is the resource text until set; the resource text set again is not stored, another
// case of it is.
TEST_F(PageSetupStreaming, TheTitleIsStoredOnlyWhenItIsNotTheResourceText) {
  TSetupForm form;
  TdxPageSetupDialog* dialog = Build(&form);
  const AnsiString caption = LoadResString(&sdxPageSetupCaption);
  EXPECT_EQ(dialog->Title(), caption);
  // An empty title counts as a title of its own and is stored; otherwise reading the form would
  // bring the resource text back. Upper case is stored too, so the comparison is exact.
  const struct {
    AnsiString Title;
    bool Stored;
  } cases[] = {{caption, false}, {UpperCase(caption), true}, {"", true}};
  for (const auto& c : cases) {
    dialog->SetTitle(c.Title);
    EXPECT_EQ(dialog->IsTitleStored(), c.Stored) << c.Title;
    EXPECT_EQ(DescriptionOf(&form).find("Title =") != std::string::npos, c.Stored) << c.Title;
  }
}

} // namespace

namespace {
// Descriptions the reader cannot take name the component, the property and the line.
TEST_F(PageSetupStreaming, ABadDescriptionNamesComponentPropertyAndLine) {
  const struct {
    const char* Lines;
    std::vector<std::string> Names;
  } cases[] = {
      {"    Wheel = 1\n", {"Setup1", "Wheel", "on line 3"}},
      {"    HFMode = hfmTwoSections\n", {"Setup1.HFMode", "hfmTwoSections", "on line 3"}},
      {"    HelpContext = 'help'\n", {"Setup1.HelpContext", "on line 3"}},
      {"    PrintStyle = Form1.NoSuchStyle\n", {"Setup1.PrintStyle", "NoSuchStyle", "on line 3"}},
      {"    OnShow = NoSuchHandler\n", {"NoSuchHandler", "on line 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    TSetupForm form;
    try {
      ReadDescription(
          std::string("object Form1: TSetupForm\n  object Setup1: TdxPageSetupDialog\n") + c.Lines +
              "  end\nend\n",
          &form);
      ADD_FAILURE() << "read succeeded";
    } catch (const Exception& e) {
      for (const std::string& n : c.Names)
        EXPECT_NE(e.Message().find(n), AnsiString::npos) << n << " not in: " << e.Message();
    }
  }
}
} // namespace
