// Style sheets in stored form descriptions: a sheet inside a style repository keeps its styles,
// a view's Styles.StyleSheet links it and the view paints its content in the sheet's colours;
// descriptions the new published tables cannot take name component, property and line and
// leave nothing behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

// Feeds written-out form descriptions to the streaming reader and checks both outcomes: a good one
// yields linked objects that paint as described, a faulty one yields an error. SheetForm builds
// the good descriptions, one per view kind; each is read into a form, its links are compared by
// object identity, the form is written back as text, and the view is then given a record and its
// painting recorded. The faulty ones are mostly a single bad property placed between a fixed head
// and tail, so the expected line number can be counted by hand. Each read gets a new form, and
// SetUp registers the streamed classes before every test.
class GridStoredStyleSheetTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The descriptions name their classes as text after the colon, so these must be registered
    // before a test reads one.
    RegisterClasses(
        {TStreamedForm::StaticClass(), TcxStyleRepository::StaticClass(), TcxStyle::StaticClass()});
  }
};

// A repository with a style and a sheet of the view's kind whose content slot holds it, and a
// grid whose view (with AViewLines) links the sheet.
std::string SheetForm(const char* ASheetClass, const char* AViewClass, const char* AViewLines,
                      const char* AItemClass) {
  // Red stands before Sheet, and Sheet before the grid, so each link names something declared
  // above it. AViewLines goes in verbatim directly ahead of the column's line: it is either empty
  // or whole lines ending in a newline, otherwise "object C" would run on from the last property.
  return std::string(
             "object F: TStreamedForm\n"
             "  Left = 0\n"
             "  Top = 0\n"
             "  ClientWidth = 420\n"
             "  ClientHeight = 300\n"
             "  object Styles: TcxStyleRepository\n"
             "    object Red: TcxStyle\n"
             "      AssignedValues = [svColor]\n"
             "      Color = clRed\n"
             "    end\n"
             "    object Sheet: ") +
         ASheetClass +
         "\n"
         "      Caption = 'Alarm'\n"
         "      Styles.Content = Red\n"
         "    end\n"
         "  end\n"
         "  object G: TcxGrid\n"
         "    Left = 8\n"
         "    Top = 8\n"
         "    Width = 400\n"
         "    Height = 240\n"
         "    object V: " +
         AViewClass +
         "\n"
         "      Styles.StyleSheet = Sheet\n" +
         AViewLines + "      object C: " + AItemClass +
         "\n"
         "        Caption = 'Value'\n"
         "        PropertiesClassName = 'TcxTextEditProperties'\n"
         "      end\n"
         "    end\n"
         "    object L: TcxGridLevel\n"
         "      GridView = V\n"
         "    end\n"
         "  end\n"
         "end\n";
}

TEST_F(GridStoredStyleSheetTest, AStoredSheetKeepsItsStylesAndTheViewLinkingItPaintsInThem) {
  struct Case {
    const char* Sheet;
    const char* View;
    // Extra property lines for the view; only the banded case needs some, giving it one band.
    const char* ViewLines;
    const char* Item;
  };
  const Case cases[] = {
      {"TcxGridTableViewStyleSheet", "TcxGridTableView", "", "TcxGridColumn"},
      {"TcxGridBandedTableViewStyleSheet", "TcxGridBandedTableView",
       "      Bands = <\n        item\n        end>\n", "TcxGridBandedColumn"},
      {"TcxGridCardViewStyleSheet", "TcxGridCardView", "", "TcxGridCardViewRow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sheet);
    const std::string text = SheetForm(c.Sheet, c.View, c.ViewLines, c.Item);
    // Three sheet kinds by two roads make six separate reads. The binary road converts the same
    // text first, so both must end in the same objects.
    for (const char* road : {"text", "binary"}) {
      SCOPED_TRACE(road);
      auto form = std::make_unique<TStreamedForm>(nullptr);
      if (std::string(road) == "text") ReadText(form.get(), text);
      else ReadBinary(form.get(), ObjectTextToBinary(text));
      auto* sheet = dynamic_cast<TcxCustomStyleSheet*>(form->FindComponent("Sheet"));
      auto* red = dynamic_cast<TcxStyle*>(form->FindComponent("Red"));
      auto* view = dynamic_cast<TcxCustomGridTableView*>(form->FindComponent("V"));
      // The casts give null for a missing component as well as for one of the wrong class, and the
      // checks below dereference all three pointers.
      ASSERT_TRUE(sheet && red && view);
      // The cast above accepts any sheet kind, so the class name pins down the one described.
      EXPECT_EQ(sheet->ClassName(), c.Sheet);
      EXPECT_EQ(sheet->Caption(), "Alarm");
      // Compares pointers: the slot must hold this form's own Red, not merely a style that looks
      // like it.
      EXPECT_EQ(GetObjectProp(sheet->GetStyles(), "Content"), red);
      EXPECT_EQ(view->Styles()->StyleSheet(), sheet);
      // The sheet's slot is the view's fallback, not its own: written on the sheet only.
      const std::string written = TextOf(form.get());
      // Equal first and last positions mean the text does not occur a second time, as it would if
      // the view wrote the style too.
      EXPECT_EQ(written.find("Styles.Content = Red"), written.rfind("Styles.Content = Red"))
          << written;
      EXPECT_NE(written.find("Styles.StyleSheet = Sheet"), std::string::npos) << written;

      TcxCustomDataController* dc = view->DataController();
      // The description gives the column a caption and an editor but no value type, so it is set
      // here before a text is stored in item 0.
      view->Items(0)->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      {
        // The inner block ends the update before the form is shown, so the view is painted with
        // its one record in place.
        TcxDataControllerUpdate update(dc);
        dc->SetValue(dc->AppendRecord(), 0, Variant(AnsiString("x")));
      }
      form->Show();
      Pump();
      bool redContent = false;
      // A COLORREF keeps red in its lowest byte, so 0x0000FF is clRed. One such fill anywhere in
      // the view is enough; its position is not checked.
      for (const TGdiCall& call : RecordViewPaint(view))
        if (call.Name == "FillRect" && call.Color == COLORREF(0x0000FF)) redContent = true;
      EXPECT_TRUE(redContent) << PaintedText(view);
    }
  }
}

// Descriptions the new tables refuse: each error names the component, the property at fault
// and the line, and the form is left without anything the read created.
TEST_F(GridStoredStyleSheetTest, ABadDescriptionOfTheNewTablesNamesComponentPropertyAndLine) {
  const std::string head =
      "object F: TStreamedForm\n"
      "  object G: TcxGrid\n"
      "    object V: TcxGridTableView\n";
  const std::string tail =
      "      object C1: TcxGridColumn\n"
      "      end\n"
      "    end\n"
      "    object L: TcxGridLevel\n"
      "      GridView = V\n"
      "    end\n"
      "  end\n"
      "end\n";
  struct Case {
    const char* Name;
    std::string Lines; // the view's, between head and tail
    std::vector<std::string> Names;
  };
  const Case cases[] = {
      {"a number for the options",
       "      DataController.Options = 5\n",
       {"V.DataController.Options", "on line 4"}},
      {"an unknown option",
       "      DataController.Options = [dcoSideways]\n",
       {"V.DataController.Options", "dcoSideways", "on line 4"}},
      {"text for the filter's state",
       "      DataController.Filter.Active = 'yes'\n",
       {"V.DataController.Filter.Active", "on line 4"}},
      {"a footer item linked to a missing column",
       "      DataController.Summary.FooterSummaryItems = <\n        item\n"
       "          Kind = skSum\n          Column = F.NoSuchColumn\n        end>\n",
       {"Column", "F.NoSuchColumn", "on line 7"}},
      {"a group link to a missing column",
       "      DataController.Summary.SummaryGroups = <\n        item\n          Links = <\n"
       "            item\n              Column = F.NoSuchColumn\n            end>\n        end>\n",
       {"Column", "F.NoSuchColumn", "on line 8"}},
      {"an unknown style sheet",
       "      Styles.StyleSheet = F.NoSuchSheet\n",
       {"V.", "StyleSheet", "F.NoSuchSheet", "on line 4"}},
      {"an unknown scroll bar kind",
       "      OptionsView.ScrollBars = ssDiagonal\n",
       {"V.OptionsView.ScrollBars", "ssDiagonal", "on line 4"}},
      {"an unknown drag mode", "      DragMode = dmSometimes\n", {"V.DragMode", "on line 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new form per case, so nothing from one failed read can reach the next.
    TStreamedForm f(nullptr);
    ExpectReadFails(&f, head + c.Lines + tail, c.Names);
  }
  // The level's styles and the grid's root level styles: an unknown style name.
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Names;
  } others[] = {
      {"an unknown tab style",
       "object F: TStreamedForm\n  object G: TcxGrid\n    object L: TcxGridLevel\n"
       "      Styles.Tab = F.NoSuchStyle\n    end\n  end\nend\n",
       {"L.", "Tab", "F.NoSuchStyle", "on line 4"}},
      {"an unknown root level style",
       "object F: TStreamedForm\n  object G: TcxGrid\n"
       "    RootLevelStyles.TabsBackground = F.NoSuchStyle\n  end\nend\n",
       {"G.", "TabsBackground", "F.NoSuchStyle", "on line 3"}},
      {"a number for a sheet's style",
       "object F: TStreamedForm\n  object Styles: TcxStyleRepository\n"
       "    object Sheet: TcxGridTableViewStyleSheet\n      Styles.Content = 12\n    end\n"
       "  end\nend\n",
       {"Sheet.Styles.Content", "on line 4"}},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.Name);
    TStreamedForm f(nullptr);
    ExpectReadFails(&f, c.Text, c.Names);
  }
}

} // namespace
