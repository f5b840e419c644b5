// The group bar's core: groups joining the bar, items inserted at run time and clicked, the
// selection within a group, the active-item index through inserts and deletes, separators and
// ampersands, the content height with the fixed-metric font, and the batched layout.

#include <gtest/gtest.h>

#include "GroupBarTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Streams.h"

namespace {

// Captions of the items clicked, in order.
class TClickLog : public TObject {
public:
  std::vector<AnsiString> Clicked;
  // The cast is unchecked, so this handler may only be hooked to the OnClick of a TRzGroupItem.
  void ItemClick(TObject* Sender) {
    Clicked.push_back(static_cast<TRzGroupItem*>(Sender)->Caption());
  }
};

// Adds the click log and two builders to GroupBarFixture. The tests mix groups in the shown bar
// with loose groups built with a null parent, which need no form.
class GroupBarTest : public GroupBarFixture {
protected:
  // The fixture's shown bar, named "Bar".
  TRzGroupBar* MakeBar() {
    NewBar(gbsCategoryView, 160, 300)->SetName("Bar");
    ShowForm();
    return Bar;
  }
  // Places every new item at index 0, so successive calls leave the items in reverse order of
  // insertion. With Clickable false the item gets no OnClick handler at all, which is what makes
  // it static.
  TRzGroupItem* Insert(TRzGroup* G, const char* Caption, bool Clickable = true) {
    TRzGroupItem* i = G->Items()->Insert(0);
    i->SetCaption(Caption);
    if (Clickable) i->SetOnClick(OnItemClick());
    return i;
  }
  TNotifyEvent OnItemClick() { return MakeEvent<&TClickLog::ItemClick>(&Log); }
  TClickLog Log;
  // Stands after Log because members are initialised in declaration order and this reference binds
  // to a part of Log.
  std::vector<AnsiString>& Clicked = Log.Clicked;
};

TEST_F(GroupBarTest, GroupsJoinInOrderAndTheListAnswersByIndex) {
  TRzGroupBar* bar = MakeBar();
  TRzGroup* a = AddGroup("A");
  TRzGroup* b = AddGroup("B");
  ASSERT_EQ(bar->GetGroupCount(), 2);
  EXPECT_EQ(bar->GetGroup(0), a);
  EXPECT_EQ(bar->GetGroup(1), b);
  EXPECT_EQ(b->GroupIndex(), 1);
  EXPECT_EQ(a->GroupBar(), bar);
  // With two groups the valid indexes are 0 and 1, so these two calls probe the first index past
  // each end.
  EXPECT_THROW(bar->GetGroup(2), EListError);
  EXPECT_THROW(bar->GetGroup(-1), EListError);
  // Groups stack with the margin; the second starts below the first.
  bar->FlushLayout();
  // The positions are read only after FlushLayout, since layout is otherwise left pending until
  // messages are pumped. The margin is 8 on each side, hence the 16 taken off the client width.
  EXPECT_EQ(a->Left(), 8);
  EXPECT_EQ(a->Top(), 8);
  EXPECT_EQ(a->Width(), bar->ClientWidth() - 16);
  EXPECT_EQ(b->Top(), a->Top() + a->Height() + 8);
  // A destroyed group leaves the list.
  delete a;
  // An assertion that stops the test, because GetGroup(0) on an emptied list would throw.
  ASSERT_EQ(bar->GetGroupCount(), 1);
  EXPECT_EQ(bar->GetGroup(0), b);
}

TEST_F(GroupBarTest, GroupsStandOnlyInABarAndGroupIndexIsChecked) {
  TRzGroupBar* bar = MakeBar();
  TRzGroup* a = AddGroup("A");
  AddGroup("B");
  TRzGroup loose(nullptr);
  TPanel* panel = new TPanel(Form);
  panel->SetParent(Form);
  // Uses try and catch rather than EXPECT_THROW so that the message text can be compared too.
  // ADD_FAILURE reports the case where nothing is thrown.
  try {
    loose.SetParent(panel);
    ADD_FAILURE() << "placed on a panel";
  } catch (const ERzGroupBarError& e) {
    EXPECT_EQ(e.Message(), "TRzGroup components can only be placed in a TRzGroupBar component");
  }
  try {
    // The new index must name an existing place: with two groups 1 is the highest, so 2 is refused
    // and not clamped.
    a->SetGroupIndex(2);
    ADD_FAILURE() << "index 2 of two groups accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "2 is an invalid GroupIndex value. GroupIndex must be between 0 and 1");
  }
  a->SetGroupIndex(1);
  EXPECT_EQ(bar->GetGroup(1), a);
  // A group that stands in no bar answers -1, here also after the refused attempt to place it on
  // the panel.
  EXPECT_EQ(loose.GroupIndex(), -1);
}

TEST_F(GroupBarTest, ClickedItemFiresItsHandlerWithTheItemAndBecomesSelected) {
  TRzGroupBar* bar = MakeBar();
  TRzGroup* g = AddGroup("MUSTERI");
  Insert(g, "Second No: 2");
  Insert(g, "First No: 1"); // the newest stands first
  ASSERT_EQ(g->Items()->Count(), 2);
  EXPECT_EQ(g->Items()->Items(0)->Caption(), "First No: 1");
  // Painting comes before TextRect is read. The assertion below stops the test if the rectangle is
  // still empty, because a click at its corner would then prove nothing.
  bar->Repaint();
  g->Repaint();
  const TRect r = g->Items()->Items(1)->TextRect();
  ASSERT_FALSE(IsRectEmpty(&r));
  Click(g, r.Left + 2, r.Top + 2);
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], "Second No: 2");
  EXPECT_TRUE(g->Items()->Items(1)->Selected());
  EXPECT_EQ(g->ActiveItemIndex(), 1);
  EXPECT_EQ(g->GetActiveItem(), g->Items()->Items(1));
  // A click beside every item fires nothing.
  Click(g, g->Width() - 3, g->Height() - 3);
  EXPECT_EQ(Clicked.size(), 1u);
}

TEST_F(GroupBarTest, StaticAndDisabledItemsAreNeverClicked) {
  MakeBar();
  TRzGroup* g = AddGroup("G");
  TRzGroupItem* disabled = Insert(g, "Disabled");
  disabled->SetEnabled(false);
  Insert(g, "Static", false);
  g->Repaint();
  // Insert puts the newest first, so item 0 is the static one and item 1 the disabled one. The
  // static item is enabled but has no handler; the disabled one has a handler, so only its Enabled
  // state keeps it silent.
  for (int i = 0; i < 2; ++i) {
    const TRect r = g->Items()->Items(i)->TextRect();
    Click(g, r.Left + 1, r.Top + 1);
    EXPECT_EQ(g->Items()->Items(i)->ItemState(), csNormal);
  }
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(GroupBarTest, SelectionIsExclusiveWithinAGroupOnly) {
  MakeBar();
  TRzGroup* a = AddGroup("A");
  TRzGroup* b = AddGroup("B");
  TRzGroupItem* a1 = Insert(a, "a1");
  TRzGroupItem* a2 = Insert(a, "a2");
  TRzGroupItem* b1 = Insert(b, "b1");
  // The selection in group b is made between the two in group a, so that selecting a2 has to clear
  // a1 while passing over b1.
  a1->SetSelected(true);
  b1->SetSelected(true);
  a2->SetSelected(true);
  EXPECT_FALSE(a1->Selected());
  EXPECT_TRUE(a2->Selected());
  EXPECT_TRUE(b1->Selected()) << "another group's selection stays";
  // Outside a bar with a parent only the item itself changes.
  TRzGroup loose(nullptr);
  TRzGroupItem* l1 = loose.Items()->Add();
  TRzGroupItem* l2 = loose.Items()->Add();
  l1->SetSelected(true);
  l2->SetSelected(true);
  EXPECT_TRUE(l1->Selected());
  EXPECT_TRUE(l2->Selected());
}

TEST_F(GroupBarTest, ActiveItemIndexFollowsInsertsAndDeletes) {
  struct Case {
    const char* Name;
    int Active;   // selected before the change
    char Op;      // 'd' delete, 'i' insert
    int At;       // where
    int Expected; // active index afterwards
  };
  // Each case starts with items i0 to i5. With 3 active, deleting at 1 moves the active item down
  // to 2, and inserting at 3 pushes it up to 4, because the new item takes its place. Deleting the
  // active item gives -1; no neighbour takes over.
  const Case cases[] = {{"delete before", 3, 'd', 1, 2},   {"delete the active", 3, 'd', 3, -1},
                        {"delete after", 3, 'd', 4, 3},    {"insert before", 3, 'i', 0, 4},
                        {"insert at it", 3, 'i', 3, 4},    {"insert after", 3, 'i', 5, 3},
                        {"nothing active", -1, 'i', 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeBar();
    TRzGroup* g = AddGroup("G");
    for (int i = 0; i < 6; ++i) g->Items()->Add()->SetCaption("i" + std::to_string(i));
    if (c.Active >= 0) g->Items()->Items(c.Active)->SetSelected(true);
    // Kept as a pointer so that the check below can tell the same item at a new index from a
    // different item that has moved into the old one.
    TRzGroupItem* before = g->GetActiveItem();
    if (c.Op == 'd') g->Items()->Delete(c.At);
    else g->Items()->Insert(c.At);
    EXPECT_EQ(g->ActiveItemIndex(), c.Expected);
    // After the active item is deleted, the pointer in before no longer refers to a live object.
    // That case expects -1, so it takes the other branch and the pointer is not compared.
    if (c.Expected >= 0) {
      EXPECT_EQ(g->GetActiveItem(), before) << "still the same item";
    } else {
      EXPECT_EQ(g->GetActiveItem(), nullptr);
    }
    // MakeBar runs again in each round, so the form is destroyed here with its bar and groups.
    // Owned is emptied in the same step so that it holds no pointer to the deleted form.
    delete Form;
    Owned.clear();
  }
}

TEST_F(GroupBarTest, ClearingItemsLeavesNoActiveItem) {
  MakeBar();
  TRzGroup* g = AddGroup("G");
  // Only the third item is selected. The fourth is then inserted in front of it, so the active
  // item stands at index 1 when the list is cleared.
  for (int i = 0; i < 4; ++i) Insert(g, "x")->SetSelected(i == 2);
  g->Items()->Clear();
  EXPECT_EQ(g->GetActiveItem(), nullptr);
  EXPECT_EQ(g->ActiveItemIndex(), -1);
}

TEST_F(GroupBarTest, ItemDefaultsAndWriters) {
  TRzGroup g(nullptr);
  TRzGroupItem* i = g.Items()->Add();
  EXPECT_EQ(i->Caption(), "") << "run-time items have no caption";
  EXPECT_EQ(i->ImageIndex(), -1);
  EXPECT_EQ(i->DisabledIndex(), -1);
  EXPECT_EQ(i->FontColor(), clNone);
  EXPECT_TRUE(i->Enabled());
  EXPECT_TRUE(i->Visible());
  EXPECT_EQ(i->ImageRect(), TRect(-1, -1, -1, -1));
  EXPECT_FALSE(i->Clickable());
  // The caption is already empty, so this write must not set the CaptionChanged flag; the write of
  // "A" below does.
  i->SetCaption("");
  EXPECT_FALSE(i->CaptionChanged()) << "the same text changes nothing";
  i->SetCaption("A");
  EXPECT_TRUE(i->CaptionChanged());
  // Assign leaves Tag, IndentLevel and Selected of the target as they were.
  TRzGroupItem* j = g.Items()->Add();
  // The target gets values that differ from the source's, so that a copied Tag or IndentLevel
  // would show: 7 against 1, and 2 against the untouched default.
  j->SetTag(7);
  j->SetIndentLevel(2);
  i->SetTag(1);
  i->SetImageIndex(3);
  i->SetFontColor(clRed);
  i->SetSelected(true);
  j->Assign(i);
  EXPECT_EQ(j->Caption(), "A");
  EXPECT_EQ(j->ImageIndex(), 3);
  EXPECT_EQ(j->FontColor(), clRed);
  EXPECT_EQ(j->Tag(), 7);
  EXPECT_EQ(j->IndentLevel(), 2);
  EXPECT_FALSE(j->Selected());
  EXPECT_EQ(j->DisplayName(), "A");
}

TEST_F(GroupBarTest, DisplayedCaptionDropsAcceleratorAmpersands) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // A doubled ampersand stands for one literal character, a single one before another character is
  // dropped, and a lone one at the end stays. In "a&&&b" the first two give "&" and the third is
  // dropped before b, leaving "a&b".
  const Case cases[] = {{"Save && Exit", "Save & Exit"},
                        {"&Open", "Open"},
                        {"A&", "A&"},
                        {"&&", "&"},
                        {"a&&&b", "a&b"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(StripAccelerators(c.In), c.Out) << c.In;
}

TEST_F(GroupBarTest, RedundantSeparatorsTakeNoRoom) {
  MakeBar();
  TRzGroup* g = AddGroup("G");
  for (const char* c : {"-", "A", "-", "-", "B", "-"}) g->Items()->Add()->SetCaption(c);
  // The leading and trailing separators are redundant, and of two in a row the second is, so index
  // 2 stays and 3 goes. The entries at 1 and 4 belong to ordinary items and are not compared.
  const bool expected[] = {true, false, false, true, false, true};
  for (int i = 0; i < 6; ++i) {
    if (g->Items()->Items(i)->Caption() == "-") {
      EXPECT_EQ(g->IsRedundantSeparator(i), expected[i]) << i;
    }
  }
  // A, one separator, B: three rows.
  TRzGroup plain(nullptr);
  for (const char* c : {"A", "-", "B"}) plain.Items()->Add()->SetCaption(c);
  EXPECT_EQ(g->ContentHeight(140), plain.ContentHeight(140));
  // A separator between two items of which the first is invisible leads and goes.
  TRzGroup hidden(nullptr);
  for (const char* c : {"A", "-", "B"}) hidden.Items()->Add()->SetCaption(c);
  // Visibility counts when neighbours are judged: with A hidden, nothing visible stands before the
  // separator at index 1.
  hidden.Items()->Items(0)->SetVisible(false);
  EXPECT_TRUE(hidden.IsRedundantSeparator(1));
}

TEST_F(GroupBarTest, ContentHeightWithTheFixedMetricFont) {
  // Font height 11: half = (20 - 11) div 2 = 4; each one-line row is 20 high; the last adds
  // 2 x 4 + 11 + 4 = 23.
  TRzGroup g(nullptr);
  EXPECT_EQ(g.ContentHeight(140), 20) << "no items: the caption height";
  for (int n = 1; n <= 3; ++n) {
    g.Items()->Add()->SetCaption("Item");
    // One item gives 24 + 0 + 23 = 47, two give 67 and three give 87.
    EXPECT_EQ(g.ContentHeight(140), 24 + 20 * (n - 1) + 23) << n;
  }
  g.Items()->Items(1)->SetVisible(false);
  // The hidden item takes no row, so three items with one hidden measure 67, the same as two.
  EXPECT_EQ(g.ContentHeight(140), 24 + 20 + 23);
  // A caption that wraps to two lines (16 pixels of "W" per 11-pixel font... 11 each) grows.
  TRzGroup w(nullptr);
  w.Items()->Add()->SetCaption("WWWW WWWW WWWW");
  // Each of the three words takes a line of its own, so the text counts as 33 instead of 11: 24 +
  // 8 + 33 + 4 = 69.
  EXPECT_EQ(w.ContentHeight(60), 24 + 2 * 4 + 11 * 3 + 4);
  EXPECT_EQ(w.ContentHeight(0), w.ContentHeight(1)) << "narrower than a pixel measures as one";
}

TEST_F(GroupBarTest, CaptionHeightNeverBelowSixteen) {
  TRzGroup g(nullptr);
  // 15 and 16 sit on either side of the limit. Only the first pair names its type; the braced list
  // takes the type of its other elements from it.
  for (auto [in, out] : {std::pair{10, 16}, {16, 16}, {15, 16}, {24, 24}}) {
    g.SetCaptionHeight(in);
    EXPECT_EQ(g.CaptionHeight(), out) << in;
  }
}

TEST_F(GroupBarTest, ABurstOfInsertsLaysTheBarOutOnce) {
  TRzGroupBar* bar = MakeBar();
  std::vector<TRzGroup*> groups;
  for (int i = 0; i < 5; ++i) groups.push_back(AddGroup("G"));
  // Runs the layout that adding the groups has asked for, so that the count taken next covers the
  // burst alone.
  Pump();
  const int before = bar->LayoutPassCount();
  for (int n = 0; n < 200; ++n) {
    // The 200 inserts go round the five groups, 40 to each, so a single pass has to serve requests
    // from all of them.
    TRzGroupItem* it = groups[size_t(n % 5)]->Items()->Insert(0);
    it->SetCaption("Device No: " + std::to_string(n));
    it->SetImageIndex(0);
    it->SetOnClick(OnItemClick());
  }
  EXPECT_TRUE(bar->LayoutPending());
  EXPECT_EQ(bar->LayoutPassCount(), before) << "no layout while the burst runs";
  Pump();
  EXPECT_FALSE(bar->LayoutPending());
  // Exactly one more pass: none would leave the groups at their old heights, and more would mean
  // that the requests were not merged.
  EXPECT_EQ(bar->LayoutPassCount(), before + 1);
  // The layout that ran is the one the items need.
  EXPECT_EQ(groups[0]->Height(), groups[0]->ContentHeight(groups[0]->Width()));
  EXPECT_EQ(groups[1]->Top(), groups[0]->Top() + groups[0]->Height() + 8);
}

TEST_F(GroupBarTest, StoredBarReadsBackWithGroupsAndItems) {
  const char* text = R"(object F: TForm
  Left = 0
  Top = 0
  ClientHeight = 200
  ClientWidth = 200
  object RzGroupBar1: TRzGroupBar
    Left = 0
    Top = 0
    Height = 200
    Color = 16378073
    object RzGroup1: TRzGroup
      Caption = 'Customers'
      Items = <
        item
          Caption = 'One'
        end
        item
          Caption = 'Two'
          ImageIndex = 3
        end>
    end
  end
end
)";
  TForm* f = ReadForm(text);
  auto* bar = dynamic_cast<TRzGroupBar*>(f->FindComponent("RzGroupBar1"));
  // Stops the test here if the name is not found or has another type, since the lines below
  // dereference the pointer.
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Color(), TColor(16378073));
  // The description stores no Width for the bar, so 160 is the value the bar has by itself.
  EXPECT_EQ(bar->Width(), 160);
  ASSERT_EQ(bar->GetGroupCount(), 1);
  TRzGroup* g = bar->GetGroup(0);
  EXPECT_EQ(g->Caption(), "Customers");
  ASSERT_EQ(g->Items()->Count(), 2);
  EXPECT_EQ(g->Items()->Items(1)->ImageIndex(), 3);
  TStringStream out("");
  WriteComponentText(&out, f);
  EXPECT_NE(out.DataString().find("object RzGroup1: TRzGroup"), std::string::npos);
  // A group's place in the bar is not written out as a property of its own.
  EXPECT_EQ(out.DataString().find("GroupIndex"), std::string::npos);
}

} // namespace
