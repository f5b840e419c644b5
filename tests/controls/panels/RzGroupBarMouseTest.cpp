// The group's mouse behaviour (hot tracking, the item under the pointer, leaving, right clicks and
// the item menu), items run through actions, and the outlook group's scroll buttons.

#include <gtest/gtest.h>

#include "GroupBarTestSupport.h"
#include "controls/panels/RzSpnEdt.h"
#include "platform/classes/Actions.h"
#include "platform/forms/Menus.h"

namespace {

// Feeds injected mouse input to one group on a shown form and checks hot and pressed states,
// cursors, menus, clicks and scrolling. The fixture ties the items' clicks and the group's
// over-item event to one log, so a test can read which events came and in what order. Points are
// taken in the group's coordinates and go through At before a direct injection. A Pump stands
// between an injection and its checks, and a repaint between a change of items and reading their
// rectangles.
class TMouseLog : public TObject {
public:
  Lines Log;
  // A null Item means the pointer is over no item and is logged as over:none.
  void OverItem(TObject*, TRzGroupItem* Item) {
    Log.push_back("over:" + (Item ? Item->Caption() : AnsiString("none")));
  }
  void ItemMenu(TObject*, TRzGroupItem* Item) { Log.push_back("menu:" + Item->Caption()); }
  void ItemClick(TObject* S) { Log.push_back("click:" + static_cast<TRzGroupItem*>(S)->Caption()); }
  void Execute(TObject*) { Log.push_back("execute"); }
};

// A menu that records where it would open instead of running its modal loop.
class TRecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  int Shown = 0;
  void Popup(int, int) override { ++Shown; }
};

class GroupBarMouseTest : public GroupBarFixture {
protected:
  // The form is shown last, once captions and handlers are set, so the items have their rectangles
  // when a test asks for them.
  TRzGroup* MakeGroup(TRzGroupBarStyle Style = gbsCategoryView, int Items = 3) {
    NewBar(Style, 160, 200);
    TRzGroup* g = AddGroup("Group", Form);
    for (int i = 0; i < Items; ++i) {
      TRzGroupItem* it = g->Items()->Add();
      it->SetCaption("Item" + std::to_string(i));
      it->SetOnClick(MakeEvent<&TMouseLog::ItemClick>(&Log));
    }
    g->SetOnMouseOverItem(MakeEvent<&TMouseLog::OverItem>(&Log));
    ShowForm();
    return g;
  }
  // Two pixels in from the text's top left corner, in the group's coordinates: a text at (9, 28)
  // gives (11, 30).
  static TPoint InItem(TRzGroupItem* I) {
    return Point(I->TextRect().Left + 2, I->TextRect().Top + 2);
  }
  TMouseLog Log;
};

TEST_F(GroupBarMouseTest, PointerMakesOneItemHotAndLeavingClearsIt) {
  TRzGroup* g = MakeGroup();
  TRzGroupItem* a = g->Items()->Items(0);
  TRzGroupItem* b = g->Items()->Items(1);
  MoveTo(g, InItem(a).X, InItem(a).Y);
  EXPECT_EQ(a->ItemState(), csHot);
  MoveTo(g, InItem(b).X, InItem(b).Y);
  EXPECT_EQ(a->ItemState(), csNormal);
  EXPECT_EQ(b->ItemState(), csHot);
  MoveTo(g, 20, 5);
  EXPECT_EQ(g->CaptionState(), csHot);
  MoveTo(Form, 190, 230);
  EXPECT_EQ(g->CaptionState(), csNormal);
  EXPECT_EQ(b->ItemState(), csNormal);
  ASSERT_GE(Log.Log.size(), 3u);
  EXPECT_EQ(Log.Log[0], "over:Item0");
  EXPECT_EQ(Log.Log[1], "over:Item1");
  EXPECT_EQ(Log.Log.back(), "over:none");
}

TEST_F(GroupBarMouseTest, ReleaseOutsideThePressedItemDoesNotClick) {
  TRzGroup* g = MakeGroup();
  TRzGroupItem* a = g->Items()->Items(0);
  const TPoint p = At(g, InItem(a).X, InItem(a).Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(a->ItemState(), csDown);
  EXPECT_TRUE(a->MouseDownFlag());
  // Four pixels in from the bottom right corner: still on the group but off the item, so the group
  // sees the release and must decide that it is no click.
  const TPoint q = At(g, g->Width() - 4, g->Height() - 4);
  InjectMouse(q.X, q.Y, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(a->MouseDownFlag());
  for (const std::string& l : Log.Log) EXPECT_NE(l, "click:Item0");
}

TEST_F(GroupBarMouseTest, HandCursorOverOpeningCaptionsAndItemsWithAClickHandler) {
  TRzGroup* g = MakeGroup();
  const HCURSOR hand = Screen->Cursors(crHandPoint);
  auto handAt = [&](TPoint P) {
    MoveTo(g, P.X, P.Y);
    return GetCursor() == hand;
  };
  // Items: one with a handler, a static one, one with an action that runs no handler of its
  // own, and a disabled one with a handler.
  TCustomAction action(Form);
  action.SetCaption("Action");
  TRzGroupItem* withHandler = g->Items()->Items(0);
  TRzGroupItem* staticItem = g->Items()->Items(1);
  staticItem->SetOnClick(nullptr);
  TRzGroupItem* actionOnly = g->Items()->Items(2);
  actionOnly->SetOnClick(nullptr);
  actionOnly->SetAction(&action);
  TRzGroupItem* disabled = g->Items()->Add();
  disabled->SetCaption("Disabled");
  disabled->SetOnClick(MakeEvent<&TMouseLog::ItemClick>(&Log));
  disabled->SetEnabled(false);
  // The fourth item came after the form was shown; a repaint gives it a text rectangle to aim at.
  g->Repaint();
  struct ItemCase {
    TRzGroupItem* Item;
    bool Hand, Hot;
  };
  // Hand and hot state are separate: the hand needs an enabled item with a click handler, while
  // the action item and the disabled one still turn hot.
  const ItemCase items[] = {{withHandler, true, true},
                            {staticItem, false, false},
                            {actionOnly, false, true},
                            {disabled, false, true}};
  for (const ItemCase& c : items) {
    SCOPED_TRACE(c.Item->Caption());
    // This check moves the pointer onto the item, so it has to come before the state is read.
    EXPECT_EQ(handAt(InItem(c.Item)), c.Hand);
    EXPECT_EQ(c.Item->ItemState() == csHot, c.Hot);
  }
  EXPECT_FALSE(handAt(Point(80, g->Height() - 3))); // the body below the items

  // Captions: the hand where the caption opens or closes the group.
  struct CaptionCase {
    TRzGroupBarStyle Style;
    bool CanClose, Hand;
  };
  const CaptionCase captions[] = {{gbsCategoryView, true, true},
                                  {gbsCategoryView, false, false},
                                  {gbsTaskList, false, false},
                                  {gbsOutlook, true, true}};
  for (const CaptionCase& c : captions) {
    SCOPED_TRACE(int(c.Style) * 2 + int(c.CanClose));
    // Style first: changing it also resets CanClose to the style's own default, which would
    // overwrite the row's value.
    Bar->SetStyle(c.Style);
    g->SetCanClose(c.CanClose);
    Pump();
    EXPECT_EQ(handAt(Point(20, g->CaptionHeight() / 2)), c.Hand);
  }
}

TEST_F(GroupBarMouseTest, RightClickShowsTheItemMenuOrNothing) {
  TRzGroup* g = MakeGroup();
  TRecordingMenu groupMenu(Form), itemMenu(Form);
  g->SetPopupMenu(&groupMenu);
  TRzGroupItem* a = g->Items()->Items(0);
  const TPoint p = At(g, InItem(a).X, InItem(a).Y);
  // No item menu is set yet, so a right click on an item must show nothing, not fall back to the
  // group's menu.
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  EXPECT_EQ(groupMenu.Shown, 0) << "the group's menu is suppressed over items";
  EXPECT_EQ(g->PopupItem(), nullptr);
  g->SetOnItemPopupMenu(MakeEvent<&TMouseLog::ItemMenu>(&Log));
  g->SetItemPopupMenu(&itemMenu);
  InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  EXPECT_EQ(itemMenu.Shown, 1);
  EXPECT_EQ(g->PopupItem(), a);
  EXPECT_EQ(itemMenu.PopupComponent(), g);
  EXPECT_NE(std::find(Log.Log.begin(), Log.Log.end(), "menu:Item0"), Log.Log.end());
  // Both menus are locals that go before the fixture's group does, so the group lets go of them
  // here.
  g->SetItemPopupMenu(nullptr);
  g->SetPopupMenu(nullptr);
}

TEST_F(GroupBarMouseTest, ItemsRunTheirActions) {
  TRzGroup* g = MakeGroup(gbsCategoryView, 1);
  TCustomAction action(Form);
  action.SetCaption("From action");
  action.SetImageIndex(2);
  action.SetOnExecute(MakeEvent<&TMouseLog::Execute>(&Log));
  TRzGroupItem* item = g->Items()->Add();
  item->SetAction(&action);
  EXPECT_EQ(item->Caption(), "From action");
  EXPECT_EQ(item->ImageIndex(), 2);
  EXPECT_TRUE(item->Clickable());
  EXPECT_EQ(g->ActionClientCount(), 1);
  action.SetCaption("Renamed");
  EXPECT_EQ(item->Caption(), "Renamed");
  Log.Log.clear();
  item->Click();
  EXPECT_EQ(Log.Log, (Lines{"execute"}));
  // An own OnClick other than the action's wins.
  item->SetOnClick(MakeEvent<&TMouseLog::ItemClick>(&Log));
  Log.Log.clear();
  item->Click();
  EXPECT_EQ(Log.Log, (Lines{"click:Renamed"}));
  // The action goes: the item forgets it.
  item->SetAction(nullptr);
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(g->ActionClientCount(), 0);
}

TEST_F(GroupBarMouseTest, OutlookScrollButtonsStepTheFirstShownItem) {
  TRzGroup* g = MakeGroup(gbsOutlook, 30);
  Pump();
  ASSERT_TRUE(g->Opened());
  ASSERT_LT(g->ClientHeight(), g->ContentHeight(g->ClientWidth()));
  EXPECT_FALSE(g->ScrollUpButton()->Visible());
  ASSERT_TRUE(g->ScrollDownButton()->Visible());
  EXPECT_EQ(g->ScrollDownButton()->Left(), g->ClientWidth() - 21);
  EXPECT_EQ(g->ScrollDownButton()->Top(), g->ClientHeight() - 21);
  g->ScrollDownButton()->Click();
  g->ScrollDownButton()->Click();
  EXPECT_EQ(g->TopItemIndex(), 2);
  EXPECT_TRUE(g->ScrollUpButton()->Visible());
  // Deleting shown items keeps the first shown index within the items.
  g->Items()->Delete(0);
  // Index 2 loses one item before it and becomes 1, so the same item stays first.
  EXPECT_EQ(g->TopItemIndex(), 1);
  g->ScrollUpButton()->Click();
  // The first click goes from 1 to 0; this one finds the start and must not go below it.
  g->ScrollUpButton()->Click();
  EXPECT_EQ(g->TopItemIndex(), 0);
  EXPECT_FALSE(g->ScrollUpButton()->Visible());
  // Clearing the items (as each login does) leaves the next list shown from its first item.
  g->SetTopItemIndex(20);
  // The index of 20 would point past an empty list.
  g->Items()->Clear();
  EXPECT_EQ(g->TopItemIndex(), 0);
  for (int i = 0; i < 30; ++i) g->Items()->Add()->SetCaption("Again");
  Pump();
  // The hit test starts at the first shown item.
  g->SetTopItemIndex(5);
  Pump();
  g->Repaint();
  const TRzGroupItem* first = g->Items()->Items(5);
  // Item 5 stands where item 0 would unscrolled: 4 + 4 pixels below the caption, 28 for a caption
  // of 20.
  EXPECT_EQ(first->TextRect().Top, g->CaptionHeight() + 4 + 4);
  EXPECT_EQ(g->ItemAtPoint(Point(first->TextRect().Left + 1, first->TextRect().Top + 1)), 5);
}

TEST_F(GroupBarMouseTest, HeldScrollButtonRepeatsOnTheClock) {
  TRzGroup* g = MakeGroup(gbsOutlook, 30);
  ASSERT_TRUE(g->ScrollDownButton()->Visible());
  TRzRapidFireButton* down = g->ScrollDownButton();
  const TPoint p = At(down, 5, 5);
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  // Each step ends with one repeat: 400 ms for the first, 100 ms for each of the next two. Pumping
  // inside the loop lets each one arrive before the clock moves on.
  for (int ms : {400, 100, 100}) {
    Clock.Advance(UInt64(ms));
    Pump();
  }
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  // The press itself moves nothing: 0 + 3 repeats + 1 on release = 4.
  EXPECT_EQ(g->TopItemIndex(), 4) << "three repeats and the release";
}

// The client's device click may start a login, which clears every group's items.
class TClearingClick : public TObject {
public:
  TRzGroupBar* Bar = nullptr;
  int Clicks = 0;
  void Click(TObject*) {
    ++Clicks;
    // This deletes the item whose click is still running, so the caller may not touch it once the
    // handler returns.
    for (int i = 0; i < Bar->GetGroupCount(); ++i) Bar->GetGroup(i)->Items()->Clear();
  }
};

TEST_F(GroupBarMouseTest, ClickHandlerMayDeleteTheClickedItem) {
  TRzGroup* g = MakeGroup(gbsCategoryView, 3);
  TClearingClick handler;
  handler.Bar = Bar;
  for (int i = 0; i < 3; ++i)
    g->Items()->Items(i)->SetOnClick(MakeEvent<&TClearingClick::Click>(&handler));
  g->Repaint();
  TRzGroupItem* b = g->Items()->Items(1);
  // Taken before the click, since b is gone afterwards.
  const TPoint at = InItem(b);
  Click(g, at.X, at.Y);
  EXPECT_EQ(handler.Clicks, 1);
  EXPECT_EQ(g->Items()->Count(), 0);
  EXPECT_EQ(g->GetActiveItem(), nullptr);
  // One pixel lower, so the pointer really moves over the place of the deleted item; a kept
  // pointer to it would be used here.
  MoveTo(g, at.X, at.Y + 1);
  EXPECT_EQ(g->Items()->Count(), 0);
}

} // namespace
