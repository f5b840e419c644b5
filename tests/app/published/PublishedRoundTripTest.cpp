// Every component class the libraries make known to the form reader, through a stored form
// description and back: the reader finds the class by its name, a new instance holds the
// published default of every property (so that what the writer leaves out is what the reader
// keeps), and an instance with every published value it takes moved off its default is written
// as text and as binary and read back value by value.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/meters/VrControls.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/skin/SUIMgr.h"
#include "export/cxGridExportRegister.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRegister.h"
#include "grid/views/cxGridTableView.h"
#include "platform/classes/Classes_internal.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "serial/CPort.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/PublishedDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

// The libraries' start-ups, run once when the cases are listed (before GoogleTest's environments
// would run): the list of cases is the registry they leave.
void StartUp() {
  static const bool done = [] {
    for (void (*startUp)() :
         {&RegisterFormsClasses, &RegisterDBClasses, &RegisterSerialClasses, &RegisterPanelsClasses,
          &RegisterMetersClasses, &RegisterSkinClasses, &RegisterFoundationClasses,
          &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses, &RegisterFilterClasses,
          &RegisterGridClasses, &RegisterPrintingEngine, &RegisterPrintingDialogs,
          &RegisterGridReportLinks, &RegisterGridExport})
      startUp();
    return true;
  }();
  (void)done;
}

// The component classes a start-up registered itself and that can be made, forms aside (a form
// is made in code from its own description), in name order. The ancestors that only came along
// with a descendant (the "Custom" bases) are left out: they are never placed on a form by
// themselves, and what they publish is checked in their descendants.
std::vector<TClass> ComponentClasses() {
  StartUp();
  std::vector<TClass> out;
  for (TClass c : detail::ClassesRegisteredThemselves()) {
    if (!c->InheritsFrom(TComponent::StaticClass()) ||
        c->InheritsFrom(TCustomForm::StaticClass()) || !TComponentClass(c).CanCreate())
      continue;
    out.push_back(c);
  }
  return out;
}

// The ancestors that came along, which can be made: what a new one holds is what each of its
// descendants inherits.
std::vector<TClass> AncestorClasses() {
  StartUp();
  const std::vector<TClass> named = detail::ClassesRegisteredThemselves();
  std::vector<TClass> out;
  for (TClass c : detail::RegisteredClasses()) {
    if (std::find(named.begin(), named.end(), c) != named.end()) continue;
    if (c->InheritsFrom(TComponent::StaticClass()) && TComponentClass(c).CanCreate())
      out.push_back(c);
  }
  return out;
}

TEST(PublishedClasses, TheStartUpsRegisterTheLibrariesClasses) {
  const std::vector<TClass> classes = ComponentClasses();
  for (const char* known : {"TcxGrid", "TdxComponentPrinter", "TRzPanel", "TComPort", "TEdit"}) {
    ASSERT_NE(GetClass(known), nullptr) << known;
    EXPECT_NE(std::find(classes.begin(), classes.end(), GetClass(known)), classes.end()) << known;
  }
  EXPECT_GT(classes.size(), 150u);
}

// A case of one class. What its components keep outside a description (options in the registry
// store, files named by a moved property) lands in a folder of the case's own, the working
// folder of the case, and goes with it.
class PublishedClassTest : public FormsTest, public ::testing::WithParamInterface<TClass> {
protected:
  TempDir Dir;
  ConfigHomeScope Home{Dir.File("config")};
  std::string FSavedFolder;
  void SetUp() override {
    FormsTest::SetUp();
    RegisterClasses({TStreamedForm::StaticClass()});
    FSavedFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(Dir.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(FSavedFolder);
    FormsTest::TearDown();
  }
};

using PublishedRoundTrip = PublishedClassTest;

TEST_P(PublishedRoundTrip, IsFoundByNameAndANewOneHoldsItsDefaults) {
  const TClass c = GetParam();
  EXPECT_EQ(GetClass(c->Name), c);
  for (const std::string& m : PublishedDefaultMismatches(c)) ADD_FAILURE() << m;
}

// Components stored only under a parent of their own kind (this class or a descendant), and the
// class of that parent; a descendant before its ancestor.
struct TParentOfItsKind {
  TClass Child, Parent;
};
const TParentOfItsKind ParentsOfTheirKind[] = {
    {TRzGroup::StaticClass(), TRzGroupBar::StaticClass()},
    {TMenuItem::StaticClass(), TMainMenu::StaticClass()},
    {TcxGridLevel::StaticClass(), TcxGrid::StaticClass()},
    {TcxGridDBBandedColumn::StaticClass(), TcxGridDBBandedTableView::StaticClass()},
    {TcxGridBandedColumn::StaticClass(), TcxGridBandedTableView::StaticClass()},
    {TcxGridDBColumn::StaticClass(), TcxGridDBTableView::StaticClass()},
    {TcxGridColumn::StaticClass(), TcxGridTableView::StaticClass()},
    {TcxGridDBCardViewRow::StaticClass(), TcxGridDBCardView::StaticClass()},
    {TcxGridCardViewRow::StaticClass(), TcxGridCardView::StaticClass()},
    {TBasedxReportLink::StaticClass(), TdxComponentPrinter::StaticClass()},
    {TBasedxPrintStyle::StaticClass(), TdxPrintStyleManager::StaticClass()},
};

TClass ParentOfItsKind(TClass C) {
  for (const TParentOfItsKind& p : ParentsOfTheirKind)
    if (C->InheritsFrom(p.Child)) return p.Parent;
  return nullptr;
}

// A new component of the class, owned by the form: a control placed on it, one of the kinds above
// under a new parent of its kind.
TComponent* Place(TClass C, TCustomForm* Form) {
  TComponent* parent = nullptr;
  if (TClass parentClass = ParentOfItsKind(C)) {
    parent = TComponentClass(parentClass).Create(Form).release();
    parent->SetName("Home");
    if (auto* control = dynamic_cast<TControl*>(parent)) control->SetParent(Form);
    // A printer that dates each report as it is built would date an active link again when the
    // copy is read: the stored date is then meant to be replaced, not kept.
    if (auto* printer = dynamic_cast<TCustomdxComponentPrinter*>(parent))
      printer->SetAutoUpdateDateTime(false);
  }
  TComponent* subject = TComponentClass(C).Create(Form).release();
  subject->SetName("Subject");
  if (parent) subject->SetParentComponent(parent);
  else if (auto* control = dynamic_cast<TControl*>(subject)) control->SetParent(Form);
  return subject;
}

// Every value moved but the placement; where the generic choice is no value of the kind a class
// takes, one that is.
TPerturbation PerturbationFor(TClass C) {
  TPerturbation p;
  p.AllProperties = true;
  p.Lenient = true;
  p.Skip = {"Name", "Left", "Top", "Width", "Height", "Align", "Parent", "Visible"};
  // A time edit's value is a time (a text is read back as the time it spells, or none).
  if (std::string(C->Name) == "TcxTimeEdit")
    p.Overrides["EditValue"] = [](TObject* I, PPropInfo P) {
      SetVariantProp(I, P, VarFromDateTime(0.25));
    };
  // The spin edit's text is its value written out: a text mask over it makes no number.
  if (std::string(C->Name) == "TRzSpinEdit") p.Skip.insert("EditMask");
  return p;
}

TEST_P(PublishedRoundTrip, ComesBackWholeAsTextAndAsBinary) {
  const TClass c = GetParam();
  auto form = std::make_unique<TStreamedForm>(nullptr);
  form->SetName("F");
  TComponent* subject = nullptr;
  try {
    subject = Place(c, form.get());
  } catch (const Exception& e) {
    FAIL() << "cannot be placed on a form: " << e.Message();
  }
  // One stored under a parent that has none is not written at all: its parent is named above.
  if (!ParentOfItsKind(c) && !dynamic_cast<TControl*>(subject)) {
    ASSERT_FALSE(subject->HasParent()) << "stored only under a parent: name its kind above";
  }
  ASSERT_FALSE(Perturb(form.get(), subject, PerturbationFor(c)).empty()) << "nothing moved";
  std::string text, binary;
  try {
    text = TextOf(form.get());
    binary = BinaryOf(form.get());
  } catch (const Exception& e) {
    FAIL() << "cannot be written: " << e.Message();
  }
  EXPECT_EQ(ObjectTextToBinary(text), binary);
  for (const char* road : {"text", "binary"}) {
    SCOPED_TRACE(road);
    auto copy = std::make_unique<TStreamedForm>(nullptr);
    try {
      if (std::string(road) == "text") {
        ReadText(copy.get(), text);
      } else {
        ReadBinary(copy.get(), binary);
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << "cannot be read back: " << e.Message() << "\n" << text;
      continue;
    }
    TComponent* back = copy->FindComponent("Subject");
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(back->ClassType(), c);
    for (const std::string& d : Differences(subject, back)) ADD_FAILURE() << d;
  }
}

using AncestorDefaults = PublishedClassTest;

TEST_P(AncestorDefaults, ANewOneHoldsItsDefaults) {
  for (const std::string& m : PublishedDefaultMismatches(GetParam())) ADD_FAILURE() << m;
}

// One case per class, named after it.
std::string ClassName(const ::testing::TestParamInfo<TClass>& I) { return I.param->Name; }

INSTANTIATE_TEST_SUITE_P(Every, AncestorDefaults, ::testing::ValuesIn(AncestorClasses()),
                         ClassName);
INSTANTIATE_TEST_SUITE_P(Every, PublishedRoundTrip, ::testing::ValuesIn(ComponentClasses()),
                         ClassName);

} // namespace
