// The grid report link in a form description: every option group written inside its component
// printer and read back, defaults left out, and the link class found for the grid.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/views/cxGrid.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/gridlink/dxGridLnk.h"
#include "tests/support/ComponentText.h"

// A form's part in streaming: it writes the components it owns that have no parent of their own.
class TGridLinkTestForm : public TComponent {
  DECLARE_CLASS(TGridLinkTestForm, TComponent)
public:
  // The null default owner suits the tests, which keep their forms on the stack, where no owner
  // may delete them as well.
  explicit TGridLinkTestForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Extends the children that TComponent reports with the owned components nobody else would
  // write. Ownership alone is not enough: Build gives the form both the printer and the link, but
  // the link belongs in the description inside the printer.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    TComponent::GetChildren(Proc, Root);
    // A component that has a parent is left for that parent to write. Passing it to Proc here too
    // would put it in the description a second time, at the top level.
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};
IMPLEMENT_CLASS_FACTORY(TGridLinkTestForm, TComponent)

namespace {

// The suite's names for the description round trip.
std::string Text(TComponent* Root) { return DescriptionOf(Root); }
// Root is filled in place, so the test passes an empty form and then looks the components up in it
// by name.
void ReadText(const std::string& Description, TComponent* Root) {
  ReadDescription(Description, Root);
}

// One stored setting of each group, off its default, with its name in the description.
struct TGroupSetting {
  const char* Written; // as the description names it
  // Must move the value off its default. A setter that stored the default would leave nothing in
  // the description, and the round trip would fail for that row.
  std::function<void(TdxGridReportLink*)> Set;
  // Returns text for every kind of value, so that one loop can compare flags, numbers, colours and
  // strings alike.
  std::function<std::string(TdxGridReportLink*)> Get;
};

std::string B(bool Value) { return Value ? "1" : "0"; }

// Both tests walk this one table, so a new row is covered by the streaming test and the Assign
// test at once. A row needs the full dotted name, a setter that leaves the default and a getter
// for the same value.
const std::vector<TGroupSetting>& Settings() {
  // Built on the first call and kept for the whole run. The last row sets and reads the font's
  // Size while the description names its Height, so that row also depends on the conversion
  // between the two.
  static const std::vector<TGroupSetting> settings = {
      {"OptionsCards.AutoWidth",
       [](TdxGridReportLink* L) { L->OptionsCards()->SetAutoWidth(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsCards()->AutoWidth()); }},
      {"OptionsCards.Shadow.Depth",
       [](TdxGridReportLink* L) { L->OptionsCards()->Shadow()->SetDepth(7); },
       [](TdxGridReportLink* L) { return std::to_string(L->OptionsCards()->Shadow()->Depth()); }},
      {"OptionsCards.Shadow.Color",
       [](TdxGridReportLink* L) { L->OptionsCards()->Shadow()->SetColor(clMaroon); },
       [](TdxGridReportLink* L) { return std::to_string(L->OptionsCards()->Shadow()->Color()); }},
      {"OptionsDetails.StartFromFocusedView",
       [](TdxGridReportLink* L) { L->OptionsDetails()->SetStartFromFocusedView(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsDetails()->StartFromFocusedView()); }},
      {"OptionsExpanding.ExpandMasterRows",
       [](TdxGridReportLink* L) { L->OptionsExpanding()->SetExpandMasterRows(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsExpanding()->ExpandMasterRows()); }},
      {"OptionsFormatting.LookAndFeelKind",
       [](TdxGridReportLink* L) { L->OptionsFormatting()->SetLookAndFeelKind(lfStandard); },
       [](TdxGridReportLink* L) {
         // The enumeration is compared by its ordinal, since std::to_string takes numbers only.
         return std::to_string(int(L->OptionsFormatting()->LookAndFeelKind()));
       }},
      {"OptionsFormatting.GridLineColor",
       [](TdxGridReportLink* L) { L->OptionsFormatting()->SetGridLineColor(clTeal); },
       [](TdxGridReportLink* L) {
         return std::to_string(L->OptionsFormatting()->GridLineColor());
       }},
      {"OptionsOnEveryPage.Headers",
       [](TdxGridReportLink* L) { L->OptionsOnEveryPage()->SetHeaders(false); },
       [](TdxGridReportLink* L) { return B(L->OptionsOnEveryPage()->Headers()); }},
      {"OptionsPagination.Row", [](TdxGridReportLink* L) { L->OptionsPagination()->SetRow(false); },
       [](TdxGridReportLink* L) { return B(L->OptionsPagination()->Row()); }},
      {"OptionsPagination.Band",
       [](TdxGridReportLink* L) { L->OptionsPagination()->SetBand(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsPagination()->Band()); }},
      {"OptionsPreview.MaxLineCount",
       [](TdxGridReportLink* L) { L->OptionsPreview()->SetMaxLineCount(3); },
       [](TdxGridReportLink* L) { return std::to_string(L->OptionsPreview()->MaxLineCount()); }},
      {"OptionsRefinements.GraphicsText",
       [](TdxGridReportLink* L) { L->OptionsRefinements()->SetGraphicsText("[resim]"); },
       [](TdxGridReportLink* L) { return L->OptionsRefinements()->GraphicsText(); }},
      {"OptionsSelection.ProcessSelection",
       [](TdxGridReportLink* L) { L->OptionsSelection()->SetProcessSelection(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsSelection()->ProcessSelection()); }},
      {"OptionsSize.AutoWidth", [](TdxGridReportLink* L) { L->OptionsSize()->SetAutoWidth(true); },
       [](TdxGridReportLink* L) { return B(L->OptionsSize()->AutoWidth()); }},
      {"OptionsView.GroupFooters",
       [](TdxGridReportLink* L) { L->OptionsView()->SetGroupFooters(false); },
       [](TdxGridReportLink* L) { return B(L->OptionsView()->GroupFooters()); }},
      {"SupportedCustomDraw", [](TdxGridReportLink* L) { L->SetSupportedCustomDraw(true); },
       [](TdxGridReportLink* L) { return B(L->SupportedCustomDraw()); }},
      {"ScaleFonts", [](TdxGridReportLink* L) { L->SetScaleFonts(false); },
       [](TdxGridReportLink* L) { return B(L->ScaleFonts()); }},
      {"Font.Height", [](TdxGridReportLink* L) { L->Font()->SetSize(13); },
       [](TdxGridReportLink* L) { return std::to_string(L->Font()->Size()); }},
  };
  return settings;
}

// Gives AForm a named printer with one named link in it. The form owns both, so the returned
// pointer is valid only as long as the form lives. The names matter: the test searches the
// description for them and finds the components in the copy by them.
TdxGridReportLink* Build(TComponent* AForm) {
  AForm->SetName("Form1");
  auto* printer = new TdxComponentPrinter(AForm);
  printer->SetName("Printer1");
  auto* link = new TdxGridReportLink(AForm);
  link->SetName("GridLink1");
  // Owning the link is not the same as holding it. This call ties the link to the printer, and the
  // test checks the same tie in the copy through ComponentPrinter.
  printer->AddLink(link);
  return link;
}

// Three forms take part: the one written, the copy read from its text, and later a fresh one that
// supplies the defaults to compare with. The plain text has to be taken before any setter runs,
// because the setters change the same link.
TEST(GridLinkStreaming, EveryOptionGroupIsWrittenInsideThePrinterAndReadBack) {
  TGridLinkTestForm form, copy;
  TdxGridReportLink* link = Build(&form);
  // A fresh link writes no option at all (the font is written whole, as in every link).
  const std::string plain = Text(&form);
  for (const TGroupSetting& s : Settings()) {
    // With a start position of 0, rfind can match only at the beginning, so this skips
    // "Font.Height" but would keep a name that merely contains "Font." further on.
    if (std::string(s.Written).rfind("Font.", 0) == 0) continue;
    // The trailing " =" ends the name. Without it, searching for "OptionsPagination.Row" would
    // also hit a longer property name that starts the same way.
    EXPECT_EQ(plain.find(std::string(s.Written) + " ="), std::string::npos) << s.Written << "\n"
                                                                            << plain;
  }
  // Everything is set before the text is taken, so a single description has to carry all the
  // groups together.
  for (const TGroupSetting& s : Settings()) s.Set(link);
  const std::string description = Text(&form);
  // The printer's object line has to open before the link's, as the link is nested in it. Were the
  // printer missing, find would give npos, the largest size_t, and the check would fail.
  EXPECT_LT(description.find("object Printer1"), description.find("object GridLink1"))
      << description;
  for (const TGroupSetting& s : Settings())
    EXPECT_NE(description.find(std::string(s.Written) + " ="), std::string::npos) << s.Written;
  ReadText(description, &copy);
  auto* read = dynamic_cast<TdxGridReportLink*>(copy.FindComponent("GridLink1"));
  // Stops the test here when the link was not recreated, since the lines below dereference it.
  ASSERT_NE(read, nullptr) << description;
  // The link must hang on the printer of its own form, not on the one in the form that was
  // written.
  EXPECT_EQ(read->ComponentPrinter(), copy.FindComponent("Printer1"));
  TGridLinkTestForm fresh;
  TdxGridReportLink* defaults = Build(&fresh);
  for (const TGroupSetting& s : Settings()) {
    // The first check proves the round trip, the second that it proves something: a depth of 7
    // must come back as 7 and also differ from a fresh link's depth. Otherwise a value lost on the
    // way could pass as a default.
    EXPECT_EQ(s.Get(read), s.Get(link)) << s.Written << "\n" << description;
    EXPECT_NE(s.Get(read), s.Get(defaults)) << s.Written;
  }
}

TEST(GridLinkStreaming, TheGridReportLinkIsRegisteredForTheGridAndCopiesItsGroups) {
  // The lookup starts from the grid's class alone, so no grid has to be created for it.
  EXPECT_EQ(dxPSFindLinkClassForComponent(TcxGrid::StaticClass()).Class(),
            TdxGridReportLink::StaticClass());
  // These links have no owner, printer or grid, which shows that setting and assigning the options
  // needs none of them.
  TdxGridReportLink a, b;
  for (const TGroupSetting& s : Settings()) s.Set(&a);
  b.Assign(&a);
  for (const TGroupSetting& s : Settings()) EXPECT_EQ(s.Get(&b), s.Get(&a)) << s.Written;
}

} // namespace
