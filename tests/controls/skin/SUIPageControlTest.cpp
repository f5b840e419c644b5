// The skinned page control: pages and tabs in step, TabVisible rules, page order moves and
// the stored "Pages" order, and the show request of a page.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

namespace {

// Checks that a page control keeps its pages, their tabs and the active page in step. The fixture
// builds a control with numbered sheets, and the tests then change captions, order, visibility or
// parent and compare the tab texts, page indexes and active page. The last test takes another
// path: it reads the control from a text description with a stored page order and writes it out
// again.
class SUIPageControlTest : public SkinTest {
protected:
  TsuiPageControl* PC = nullptr;
  std::vector<TsuiTabSheet*> Sheets;
  // Sheets keeps the order of creation, so Sheets[2] is the same page after any move; its place in
  // the control is PageIndex(). Name and caption are set before SetParent, so the page already has
  // its text when it joins.
  void MakePages(int Count) {
    TForm* f = MakePlainForm(400, 200);
    PC = Add<TsuiPageControl>(f, "PC", Bounds(0, 0, 400, 200));
    for (int i = 0; i < Count; ++i) {
      auto* s = new TsuiTabSheet(f);
      s->SetName(("S" + std::to_string(i)).c_str());
      s->SetCaption(("Sayfa " + std::to_string(i)).c_str());
      s->SetParent(PC);
      Sheets.push_back(s);
    }
  }
  // Joins the tab texts with ";" so that one comparison covers their number, order and wording.
  std::string TabTexts() {
    std::string out;
    for (int i = 0; i < PC->TopPanel()->Tabs()->Count(); ++i)
      out += std::string(PC->TopPanel()->Tabs()->Strings(i)) + ";";
    return out;
  }
};

TEST_F(SUIPageControlTest, EachPageAddsItsTabAndTheLastAddedIsActive) {
  MakePages(3);
  EXPECT_EQ(PC->PageCount(), 3);
  EXPECT_EQ(TabTexts(), "Sayfa 0;Sayfa 1;Sayfa 2;");
  EXPECT_EQ(PC->ActivePage(), Sheets[2]);
  EXPECT_EQ(PC->TopPanel()->TabIndex(), 2);
  EXPECT_EQ(Sheets[1]->PageIndex(), 1);
  Sheets[0]->SetCaption("Bilgi");
  EXPECT_EQ(TabTexts(), "Bilgi;Sayfa 1;Sayfa 2;");
  // Moving the last page to the front gives S2, S0, S1, which is why Sheets[0] now has index 1.
  Sheets[2]->SetPageIndex(0);
  EXPECT_EQ(TabTexts(), "Sayfa 2;Bilgi;Sayfa 1;");
  EXPECT_EQ(Sheets[0]->PageIndex(), 1);
  Sheets[2]->SetPageIndex(9); // out of range: stays
  EXPECT_EQ(Sheets[2]->PageIndex(), 0);
}

TEST_F(SUIPageControlTest, HidingATabActivatesTheNearestVisiblePageShowingOneActivatesIt) {
  MakePages(4);
  PC->SetActivePage(Sheets[2]);
  Sheets[1]->SetTabVisible(false);
  // Activated again so that the next step starts from page 2, whatever hiding page 1 did to the
  // active page.
  PC->SetActivePage(Sheets[2]);
  Sheets[2]->SetTabVisible(false); // left of it: 1 hidden, 0 visible
  EXPECT_EQ(PC->ActivePage(), Sheets[0]);
  // Pages 0, 1 and 2 are now hidden, which leaves page 3 as the one candidate.
  Sheets[0]->SetTabVisible(false); // nothing visible on the left: the right one
  EXPECT_EQ(PC->ActivePage(), Sheets[3]);
  EXPECT_FALSE(PC->TopPanel()->TabVisible(0));
  Sheets[1]->SetTabVisible(true); // shown again: becomes the active page
  EXPECT_EQ(PC->ActivePage(), Sheets[1]);
  EXPECT_TRUE(PC->TopPanel()->TabVisible(1));
}

TEST_F(SUIPageControlTest, RemovingTheFirstPageActivatesNoneAndShowBringsAPageForward) {
  MakePages(3);
  PC->SetActivePage(Sheets[0]);
  // Taking the parent away removes the page and its place. No neighbour takes over as active, and
  // the pages behind it move down by one.
  Sheets[0]->SetParent(nullptr);
  EXPECT_EQ(PC->PageCount(), 2);
  EXPECT_EQ(PC->ActivePage(), nullptr);
  EXPECT_EQ(Sheets[1]->PageIndex(), 0);
  Sheets[2]->Show();
  EXPECT_EQ(PC->ActivePage(), Sheets[2]);
  Sheets[0]->SetParent(PC);
  // A page that returns goes to the end, here index 2; its former place 0 isn't remembered.
  EXPECT_EQ(Sheets[0]->PageIndex(), 2);
}

TEST_F(SUIPageControlTest, TheStoredPagesOrderSortsThePagesWhenTheyAreRead) {
  const char* text =
      "object F: TForm\n"
      "  object PC: TsuiPageControl\n"
      "    Left = 0\n"
      "    Top = 0\n"
      "    Width = 300\n"
      "    Height = 120\n"
      "    Pages = (\n"
      "      'B'\n"
      "      'C'\n"
      "      'A')\n"
      "    object A: TsuiTabSheet\n"
      "      Caption = 'Alfa'\n"
      "      PageControl = 'PC'\n"
      "    end\n"
      "    object B: TsuiTabSheet\n"
      "      Caption = 'Beta'\n"
      "      PageControl = 'PC'\n"
      "    end\n"
      "    object C: TsuiTabSheet\n"
      "      Caption = 'Gama'\n"
      "      PageControl = 'PC'\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  TStringStream in(text);
  ReadComponentText(&in, f);
  PC = dynamic_cast<TsuiPageControl*>(f->FindComponent("PC"));
  ASSERT_TRUE(PC);
  // The sheets are read in the order A, B, C, but the stored list says B, C, A, and the tabs must
  // follow the list. The list holds component names while the tabs show captions.
  EXPECT_EQ(TabTexts(), "Beta;Gama;Alfa;");
  EXPECT_EQ(dynamic_cast<TsuiTabSheet*>(f->FindComponent("A"))->PageIndex(), 2);
  // Written back, the order is the page order.
  TStringStream out("");
  WriteComponentText(&out, f);
  EXPECT_NE(out.DataString().find("'B'"), std::string::npos);
  EXPECT_LT(out.DataString().find("'B'"), out.DataString().find("'A'\n"));
}

} // namespace
