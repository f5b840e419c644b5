// A program whose code names no class of the libraries: it calls their start-ups, in layer
// order, and reads stored forms. Every class a form may name is found by the form reader all
// the same, since each library registers its classes by explicit calls, and no registration
// rests on the linker keeping a unit nobody names.
//
// This file must keep naming no class of the libraries above the platform: a class named here
// would be linked (and its unit's registration kept) whether or not a start-up names it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "controls/meters/VrControls.h"
#include "controls/panels/RzBorder.h"
#include "controls/skin/SUIMgr.h"
#include "export/cxGridExportRegister.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "grid/views/cxGridRegister.h"
#include "platform/classes/Classes.h"
#include "platform/db/DB.h"
#include "platform/forms/Forms.h"
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"
#include "serial/CPort.h"
#include "tests/support/ComponentText.h"
#include "tests/support/SuiteStartUp.h"

namespace {

const ::testing::Environment* const StartUp = AddSuiteStartUp(
    {&RegisterFormsClasses, &RegisterDBClasses, &RegisterSerialClasses, &RegisterPanelsClasses,
     &RegisterMetersClasses, &RegisterSkinClasses, &RegisterFoundationClasses,
     &RegisterEditorsClasses, &RegisterEditorsAdvancedClasses, &RegisterFilterClasses,
     &RegisterGridClasses, &RegisterPrintingEngine, &RegisterPrintingDialogs,
     &RegisterGridReportLinks, &RegisterGridExport});

// Each component of the form by name, with its class's name.
std::map<std::string, std::string> ClassNames(TComponent* Root) {
  std::map<std::string, std::string> out;
  for (int i = 0; i < Root->ComponentCount(); ++i)
    out[Root->Components(i)->Name().c_str()] = Root->Components(i)->ClassName().c_str();
  return out;
}

// A report form as the client stores one: a grid of every view kind with its levels, editors of
// both editor libraries and the filter control, styles, a look-and-feel controller, the
// localisation component, and a printer holding the grid's report link.
const char* const ReportForm = R"(object Report: TForm
  Left = 0
  Top = 0
  Width = 640
  Height = 480
  object Source: TDataSource
  end
  object Styles: TcxStyleRepository
    object Header: TcxStyle
    end
  end
  object Controller: TcxLookAndFeelController
  end
  object Intl: TcxIntl
  end
  object Grid: TcxGrid
    Left = 8
    Top = 8
    Width = 400
    Height = 240
    object TableView: TcxGridDBTableView
      DataController.DataSource = Source
      object Serial: TcxGridDBColumn
        PropertiesClassName = 'TcxCurrencyEditProperties'
        DataBinding.FieldName = 'serino'
      end
    end
    object BandedView: TcxGridDBBandedTableView
      object Band: TcxGridDBBandedColumn
        PropertiesClassName = 'TcxHyperLinkEditProperties'
      end
    end
    object CardView: TcxGridDBCardView
      object CardRow: TcxGridDBCardViewRow
        PropertiesClassName = 'TcxTimeEditProperties'
      end
    end
    object TableLevel: TcxGridLevel
      GridView = TableView
      object BandedLevel: TcxGridLevel
        GridView = BandedView
      end
      object CardLevel: TcxGridLevel
        GridView = CardView
      end
    end
  end
  object Filter: TcxFilterControl
    Left = 8
    Top = 256
    Width = 300
    Height = 120
  end
  object Date: TcxDateEdit
    Left = 320
    Top = 256
    Width = 120
    Height = 21
  end
  object Calc: TcxCalcEdit
    Left = 320
    Top = 288
    Width = 120
    Height = 21
  end
  object Memo: TcxMemo
    Left = 320
    Top = 320
    Width = 120
    Height = 60
  end
  object Radio: TcxRadioGroup
    Left = 448
    Top = 256
    Width = 120
    Height = 60
  end
  object Bar: TcxScrollBar
    Left = 448
    Top = 328
    Width = 120
    Height = 17
  end
  object Printer: TdxComponentPrinter
    object PrinterLink: TdxGridReportLink
      Component = Grid
    end
  end
end
)";

TEST(StartUp, AFormNamingClassesTheProgramNeverNamesIsReadWithEveryComponentOfItsClass) {
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  ReadDescription(ReportForm, form.get());
  const std::map<std::string, std::string> expected = {
      {"Source", "TDataSource"},
      {"Styles", "TcxStyleRepository"},
      {"Header", "TcxStyle"},
      {"Controller", "TcxLookAndFeelController"},
      {"Intl", "TcxIntl"},
      {"Grid", "TcxGrid"},
      {"TableView", "TcxGridDBTableView"},
      {"Serial", "TcxGridDBColumn"},
      {"BandedView", "TcxGridDBBandedTableView"},
      {"Band", "TcxGridDBBandedColumn"},
      {"CardView", "TcxGridDBCardView"},
      {"CardRow", "TcxGridDBCardViewRow"},
      {"TableLevel", "TcxGridLevel"},
      {"BandedLevel", "TcxGridLevel"},
      {"CardLevel", "TcxGridLevel"},
      {"Filter", "TcxFilterControl"},
      {"Date", "TcxDateEdit"},
      {"Calc", "TcxCalcEdit"},
      {"Memo", "TcxMemo"},
      {"Radio", "TcxRadioGroup"},
      {"Bar", "TcxScrollBar"},
      {"Printer", "TdxComponentPrinter"},
      {"PrinterLink", "TdxGridReportLink"},
  };
  EXPECT_EQ(ClassNames(form.get()), expected);
  // The editors' registry found the columns' properties classes by name, and the report link
  // its grid: the description came back whole, not only its components.
  const std::string text = DescriptionOf(form.get());
  for (const char* part :
       {"PropertiesClassName = 'TcxCurrencyEditProperties'",
        "PropertiesClassName = 'TcxHyperLinkEditProperties'",
        "PropertiesClassName = 'TcxTimeEditProperties'", "GridView = CardView", "Component = Grid"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// ---------------------------------------------------------------------------------------------
// Every component class with a published table in the libraries above the platform is known to
// the form reader after the start-ups: the tables and the classes' parents are read from the
// sources (the program cannot list classes it does not name).

const std::filesystem::path Root = "../../..";
const char* const LibraryFolders[] = {"serial", "controls", "grid", "printing", "export"};
// The component classes no description names, each with the reason.
const std::map<std::string, std::string> NeverNamed = {
    {"TdxSaver",
     "the report objects' carrier, private to its unit, read only into the instance "
     "the unit makes"},
};

struct TClassTables {
  std::set<std::string> Published;             // classes of the libraries with a published table
  std::map<std::string, std::string> ParentOf; // every class of the tree with its parent
};

TClassTables ReadClassTables() {
  static const std::regex declared(
      R"(^(BEGIN_PUBLISHED|IMPLEMENT_CLASS|IMPLEMENT_CLASS_FACTORY|IMPLEMENT_EXCEPTION)\((\w+), (\w+)\))");
  TClassTables out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), Root);
    const std::string top = relative.begin()->string();
    if (top == "build" || top == "tests" || top == "fuzz" || top == "bench" || top.front() == '.' ||
        entry.path().extension() != ".cpp")
      continue;
    const bool library = std::find(std::begin(LibraryFolders), std::end(LibraryFolders), top) !=
                         std::end(LibraryFolders);
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, declared)) continue;
      out.ParentOf[m[2]] = m[3];
      if (library && m[1] == "BEGIN_PUBLISHED") out.Published.insert(m[2]);
    }
  }
  return out;
}

// Whether the class descends from the named one (the class itself counts), by the parents of
// the tables; false where the chain leaves the tree.
bool DescendsFrom(const TClassTables& Tables, std::string Class, const std::string& Ancestor) {
  for (int depth = 0; depth < 64; ++depth) {
    if (Class == Ancestor) return true;
    auto it = Tables.ParentOf.find(Class);
    if (it == Tables.ParentOf.end()) return false;
    Class = it->second;
  }
  return false;
}

TEST(StartUp, EveryPublishedComponentClassOfTheLibrariesIsKnownToTheFormReader) {
  const TClassTables tables = ReadClassTables();
  // The sources were found: the grid's, the engine's and the panels' classes are among them.
  for (const char* known : {"TcxGrid", "TdxGridReportLink", "TRzPanel"})
    ASSERT_EQ(tables.Published.count(known), 1u) << known << " (run from the suite's folder)";
  int components = 0;
  std::vector<std::string> missing;
  for (const std::string& name : tables.Published) {
    // Forms are made in code from their own description; other persistents are not named.
    if (!DescendsFrom(tables, name, "TComponent") || DescendsFrom(tables, name, "TCustomForm") ||
        NeverNamed.count(name))
      continue;
    ++components;
    if (!GetClass(name.c_str())) missing.push_back(name);
  }
  EXPECT_GT(components, 100);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

} // namespace
