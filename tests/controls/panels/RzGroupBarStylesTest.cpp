// The group bar's styles (category view, task list, outlook), opening and closing with their
// events, the reopening rules when a group leaves, scrolling, and the group controller's pushes.

#include <gtest/gtest.h>

#include "GroupBarTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "tests/support/ImageListLinks.h"

namespace {

// Opening and closing events of groups as "Caption:Event" lines.
class TGroupEvents : public TObject {
public:
  Lines Log;
  bool AllowOpen = true;
  void Open(TObject* S) { Log.push_back(static_cast<TRzGroup*>(S)->Caption() + ":Open"); }
  void Close(TObject* S) { Log.push_back(static_cast<TRzGroup*>(S)->Caption() + ":Close"); }
  void CanOpen(TObject*, bool& Can) { Can = AllowOpen; }
  // The groups' events point at this object from here on, so it has to outlive any opening or
  // closing of them.
  void Hook(TRzGroup* G) {
    G->SetOnOpen(MakeEvent<&TGroupEvents::Open>(this));
    G->SetOnClose(MakeEvent<&TGroupEvents::Close>(this));
    G->SetOnCanOpen(MakeEvent<&TGroupEvents::CanOpen>(this));
  }
};

class GroupBarStyleTest : public GroupBarFixture {
protected:
  // A group of the fixture's kind holding Items items, its opening and closing logged.
  TRzGroup* AddGroup(const char* Caption, int Items = 0) {
    // The qualified name is needed: AddGroup alone would call this method again, without end.
    TRzGroup* g = GroupBarFixture::AddGroup(Caption);
    for (int i = 0; i < Items; ++i) g->Items()->Add()->SetCaption("Item");
    // Hooked only after joining the bar, so what a group does while being added writes no entries
    // of its own.
    Events.Hook(g);
    Bar->FlushLayout();
    return g;
  }
  TGroupEvents Events;
};

TEST_F(GroupBarStyleTest, StyleSetsTheBarsColourMarginAndGradients) {
  struct Case {
    TRzGroupBarStyle Style;
    TColor Color;
    int Border;
    bool Gradients;
    TColor GroupColor, CaptionColor;
    bool CanClose;
  };
  // The bar starts in the style of the last row, so every row is a real change: category view to
  // task list, to outlook and back.
  const Case cases[] = {{gbsTaskList, clWindow, 4, false, clWindow, clWindow, false},
                        {gbsOutlook, clBtnShadow, 0, false, clBtnShadow, clBtnFace, true},
                        {gbsCategoryView, clBtnShadow, 8, true, clBtnFace, clHighlightText, true}};
  MakeBar(gbsCategoryView);
  TRzGroup* g = AddGroup("G", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    Bar->SetStyle(c.Style);
    EXPECT_EQ(Bar->Color(), c.Color);
    EXPECT_EQ(Bar->GroupBorderSize(), c.Border);
    EXPECT_EQ(Bar->UseGradients(), c.Gradients);
    EXPECT_EQ(g->Color(), c.GroupColor);
    EXPECT_EQ(g->CaptionColor(), c.CaptionColor);
    EXPECT_EQ(g->CanClose(), c.CanClose);
    // The colours came from the style, so the group must still count them as defaults, also after
    // three changes.
    EXPECT_TRUE(g->ColorDefault());
  }
}

TEST_F(GroupBarStyleTest, TaskListLaysOutEveryGroupWithItsItemsAndNeverCloses) {
  MakeBar(gbsCategoryView);
  TRzGroup* a = AddGroup("A", 3);
  a->SetOpened(false);
  Bar->FlushLayout();
  EXPECT_EQ(a->Height(), a->CaptionHeight());
  Bar->SetStyle(gbsTaskList);
  Bar->FlushLayout();
  EXPECT_EQ(a->Height(), a->ContentHeight(a->Width())) << "items whatever Opened says";
  EXPECT_FALSE(a->CanClose());
  a->SetCanClose(true);
  EXPECT_FALSE(a->CanClose()) << "the writer is ignored";
  Events.Log.clear();
  a->SetOpened(true);
  a->SetOpened(false);
  EXPECT_TRUE(a->Opened());
  EXPECT_TRUE(a->DividerVisible());
  EXPECT_TRUE(Events.Log.empty()) << "no events in the task list";
}

TEST_F(GroupBarStyleTest, OutlookGivesTheOpenGroupTheHeightTheCaptionsLeave) {
  MakeBar(gbsOutlook, 160, 300);
  // The heights below are worked out from 300, so a frame or scroll bar taking part of it has to
  // stop the test.
  ASSERT_EQ(Bar->ClientHeight(), 300);
  TRzGroup* a = AddGroup("A", 2);
  TRzGroup* b = AddGroup("B", 2);
  TRzGroup* c = AddGroup("C", 2);
  // The first group to join an empty outlook bar opens; later ones join closed.
  EXPECT_TRUE(a->Opened());
  EXPECT_FALSE(b->Opened());
  EXPECT_FALSE(c->Opened());
  // The open group gets what the other two captions of 20 leave: 300 - 40 = 260. C then starts at
  // 260 + 20 = 280.
  EXPECT_EQ(a->Height(), 300 - 2 * 20);
  EXPECT_EQ(b->Top(), a->Top() + a->Height());
  EXPECT_EQ(c->Top(), 280);
  b->SetOpened(true);
  Bar->FlushLayout();
  EXPECT_EQ(a->Height(), 20);
  EXPECT_EQ(b->Top(), 20);
  EXPECT_EQ(b->Height(), 260);
  // One less than the client height of 300, so there is nothing to scroll.
  EXPECT_EQ(Bar->ContentHeight(), 299) << "the outlook never scrolls";
}

TEST_F(GroupBarStyleTest, OutlookOpensOneGroupAndClosesTheOthersFirst) {
  MakeBar(gbsOutlook);
  TRzGroup* a = AddGroup("A", 1);
  TRzGroup* b = AddGroup("B", 1);
  TRzGroup* c = AddGroup("C", 1);
  a->SetOpened(false);
  EXPECT_TRUE(a->Opened()) << "closing is done by opening another";
  EXPECT_TRUE(Events.Log.empty());
  c->SetOpened(true);
  EXPECT_FALSE(a->Opened());
  EXPECT_FALSE(b->Opened());
  // The others are told to close before the new one opens, and B gets its event although it was
  // closed already.
  EXPECT_EQ(Events.Log, (Lines{"A:Close", "B:Close", "C:Open"}));
}

TEST_F(GroupBarStyleTest, CanOpenAnsweringFalseKeepsAGroupClosedInEveryStyle) {
  for (TRzGroupBarStyle style : {gbsCategoryView, gbsOutlook}) {
    SCOPED_TRACE(int(style));
    MakeBar(style);
    // A joins first and so is the open one in the outlook, which leaves B closed there. In the
    // category view groups join open, and B is closed by hand.
    AddGroup("A", 1);
    TRzGroup* b = AddGroup("B", 1);
    if (style == gbsCategoryView) b->SetOpened(false);
    ASSERT_FALSE(b->Opened());
    // Refusal starts only now, so that the groups are set up normally.
    Events.AllowOpen = false;
    b->SetOpened(true);
    EXPECT_FALSE(b->Opened());
    // The recorder is shared by both passes; a refusal left on would reach the groups of the next
    // one.
    Events.AllowOpen = true;
  }
}

TEST_F(GroupBarStyleTest, RemovingTheOpenGroupReopensAnother) {
  struct Case {
    const char* Name;
    int Open, Remove;
    int ExpectedOpen; // index after the removal; -1: none left
  };
  // With A, B, C: removing the open A opens B, now index 0; removing the open C opens B at index
  // 1; removing the closed A leaves C open, which moves from index 2 to 1.
  const Case cases[] = {{"open first", 0, 0, 0}, {"open later", 2, 2, 1}, {"closed one", 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeBar(gbsOutlook);
    std::vector<TRzGroup*> g;
    for (const char* n : {"A", "B", "C"}) g.push_back(AddGroup(n, 1));
    g[size_t(c.Open)]->SetOpened(true);
    delete g[size_t(c.Remove)];
    ASSERT_EQ(Bar->GetGroupCount(), 2);
    EXPECT_TRUE(Bar->GetGroup(c.ExpectedOpen)->Opened());
  }
  MakeBar(gbsOutlook);
  TRzGroup* only = AddGroup("Only", 1);
  delete only;
  EXPECT_EQ(Bar->GetGroupCount(), 0);
}

TEST_F(GroupBarStyleTest, ExclusiveModeOnlyInTheCategoryView) {
  MakeBar(gbsOutlook);
  Bar->SetExclusiveMode(true);
  EXPECT_FALSE(Bar->ExclusiveMode());
  MakeBar(gbsCategoryView);
  TRzGroup* a = AddGroup("A", 1);
  TRzGroup* b = AddGroup("B", 1);
  TRzGroup* c = AddGroup("C", 1);
  // All three are open at this point; turning the mode on keeps the first and closes the rest.
  Bar->SetExclusiveMode(true);
  EXPECT_TRUE(a->Opened());
  EXPECT_FALSE(b->Opened());
  EXPECT_FALSE(c->Opened());
  c->SetOpened(true);
  EXPECT_FALSE(a->Opened());
  EXPECT_TRUE(c->Opened());
}

TEST_F(GroupBarStyleTest, CategoryCaptionClickClosesAndOpens) {
  MakeBar(gbsCategoryView);
  TRzGroup* a = AddGroup("A", 2);
  // Ten pixels from the right end, where the caption's button stands; the next click, at 30, shows
  // that the rest of the caption works too.
  Click(a, a->Width() - 10, 8);
  EXPECT_FALSE(a->Opened());
  EXPECT_EQ(a->Height(), a->CaptionHeight());
  Click(a, 30, 8);
  EXPECT_TRUE(a->Opened());
  EXPECT_EQ(Events.Log, (Lines{"A:Close", "A:Open"}));
  // CanClose False opens the group first and makes the caption inert.
  a->SetOpened(false);
  // The group is closed here and its caption is about to stop working, so it has to open or its
  // items could not be reached by a click.
  a->SetCanClose(false);
  EXPECT_TRUE(a->Opened());
  Click(a, 30, 8);
  EXPECT_TRUE(a->Opened());
}

TEST_F(GroupBarStyleTest, TallCaptionImageStandsAboveTheGroup) {
  MakeBar(gbsCategoryView);
  TImageList images(32, 32);
  TBitmap bmp;
  bmp.SetSize(32, 32);
  images.Add(&bmp, nullptr);
  TRzGroup* a = AddGroup("A", 1);
  a->SetLargeImages(&images);
  a->SetCaptionStyle(csLarge);
  a->SetCaptionImageIndex(0);
  EXPECT_EQ(a->CaptionImageOverhang(), 16);
  Bar->FlushLayout();
  // The bar's margin of 8 plus the 16 pixels of image above the caption: the group starts at 24,
  // so the image has room.
  EXPECT_EQ(a->Top(), 8 + 16);
  a->SetCaptionHeight(32);
  EXPECT_EQ(a->CaptionImageOverhang(), 0);
  // The image list is a local and goes before the group does, so it is taken off first.
  a->SetLargeImages(nullptr);
}

TEST_F(GroupBarStyleTest, FrameTakesItsWidthFromTheClientArea) {
  MakeBar(gbsCategoryView, 160, 200);
  // A colour the frame does not use, so the pixel check at the end can tell frame from client
  // area.
  Bar->SetColor(clYellow);
  Bar->SetBorderOuter(fsFlat);
  Bar->SetBorderInner(fsLowered);
  Pump();
  // Flat takes 1 pixel and lowered 2, on both sides: 160 - 6 = 154, and 200 - 6 = 194.
  EXPECT_EQ(Bar->ClientWidth(), 160 - 2 * (1 + 2));
  EXPECT_EQ(Bar->ClientHeight(), 200 - 2 * (1 + 2));
  Bar->SetBorderSides(TSides{sdLeft});
  Pump();
  EXPECT_EQ(Bar->ClientWidth(), 160 - 3);
  EXPECT_EQ(Bar->ClientHeight(), 200);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(Bar->Handle(), &w, &h);
  const COLORREF yellow = ColorToRGB(clYellow);
  // A COLORREF keeps red in its low byte and the captured pixels in the high one of three, so the
  // parts are swapped: yellow becomes 0xFFFF00.
  const uint32_t y =
      (uint32_t(GetRValue(yellow)) << 16) | (uint32_t(GetGValue(yellow)) << 8) | GetBValue(yellow);
  EXPECT_NE(px.at(size_t(h / 2) * size_t(w)) & 0xFFFFFFu, y) << "the frame on the left";
}

TEST_F(GroupBarStyleTest, ChildControlsStandBelowTheCaption) {
  MakeBar(gbsCategoryView);
  TRzGroup* g = AddGroup("A");
  auto* child = new TPanel(g);
  child->SetParent(g);
  // Fills what the group leaves its children: below the caption and inside a border line of 1
  // pixel, hence the width less 2.
  child->SetAlign(alClient);
  EXPECT_EQ(child->Top(), g->CaptionHeight());
  EXPECT_EQ(child->Left(), 1) << "inside the border line";
  EXPECT_EQ(child->Width(), g->ClientWidth() - 2);
}

TEST_F(GroupBarStyleTest, HotItemSuppliesTheHintOfItsText) {
  MakeBar(gbsCategoryView);
  TRzGroup* g = AddGroup("A", 2);
  TRzGroupItem* item = g->Items()->Items(1);
  item->SetHint("Short|Long");
  // An item without a handler or action does not turn hot, and the hint comes from the hot item.
  item->SetOnClick(MakeEvent<&TGroupEvents::Open>(&Events));
  g->Repaint();
  const TPoint p = At(g, item->TextRect().Left + 1, item->TextRect().Top + 1);
  InjectMouse(p.X, p.Y);
  Pump();
  ASSERT_EQ(item->ItemState(), csHot);
  THintInfo info;
  // Zero lets the hint be shown; another result would cancel it.
  EXPECT_EQ(g->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 0);
  EXPECT_EQ(info.HintStr, "Short");
  EXPECT_EQ(info.CursorRect, item->TextRect());
}

TEST_F(GroupBarStyleTest, ActionLinkServesOnlyItems) {
  TObject other;
  // The link's constructor has to refuse a client of another type itself, before anything uses it
  // as an item.
  EXPECT_THROW(TRzGroupItemActionLink link(&other), EInvalidCast);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

class GroupBarScrollTest : public GroupBarStyleTest {
protected:
  // Six open groups of five items each in a 160 x 200 bar: the content is taller than the bar.
  void Fill() {
    MakeBar(gbsCategoryView, 160, 200);
    for (int i = 0; i < 6; ++i) Groups.push_back(AddGroup(("G" + std::to_string(i)).c_str(), 5));
    Pump();
  }
  std::vector<TRzGroup*> Groups;
  int LastBottom() { return Groups.back()->Top() + Groups.back()->Height(); }
};

TEST_F(GroupBarScrollTest, EightLineStepsScrollEightyPixelsAndStopAtTheBottom) {
  Fill();
  ASSERT_GT(Bar->ContentHeight(), Bar->ClientHeight());
  const int top = Groups[0]->Top();
  // Each line step is 10 pixels, so 8 steps make 80.
  for (int i = 0; i < 8; ++i) Bar->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Bar->ScrollPosition(), 80);
  EXPECT_EQ(Groups[0]->Top(), top - 80);
  // 200 more steps ask for 2000 pixels; the position has to stop at the end of the content
  // instead.
  for (int i = 0; i < 200; ++i) Bar->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(LastBottom() + Bar->GroupBorderSize(), Bar->ClientHeight())
      << "the last group's margin stays at the bottom edge";
  Bar->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Bar->ScrollPosition(), 0);
  EXPECT_EQ(Groups[0]->Top(), top);
}

TEST_F(GroupBarScrollTest, WheelStepsTenPixels) {
  Fill();
  // A press on the bar itself (in the margin) focuses it; the wheel goes to the focus.
  Click(Bar, 2, 40);
  ASSERT_TRUE(Bar->Focused());
  const TPoint p = At(Bar, 40, 40);
  // Two notches towards the user scroll down 2 x 10 = 20; one notch back leaves 10.
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, -2 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(Bar->ScrollPosition(), 20);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, WHEEL_DELTA);
  Pump();
  EXPECT_EQ(Bar->ScrollPosition(), 10);
}

TEST_F(GroupBarScrollTest, OpeningAGroupBringsItIntoView) {
  Fill();
  TRzGroup* last = Groups.back();
  last->SetOpened(false);
  // Back to the top, so that the last group is out of view and opening it has something to scroll.
  Bar->Perform(WM_VSCROLL, SB_TOP, 0);
  last->SetOpened(true);
  EXPECT_EQ(last->Top() + last->Height() + Bar->GroupBorderSize(), Bar->ClientHeight())
      << "shown with the margin below it";
  // A group taller than the bar shows from its top.
  for (int i = 0; i < 20; ++i) Groups[2]->Items()->Add()->SetCaption("More");
  Groups[2]->SetOpened(false);
  Bar->FlushLayout();
  Groups[2]->SetOpened(true);
  ASSERT_GT(Groups[2]->Height(), Bar->ClientHeight());
  // Its bottom cannot be shown together with its caption, so the caption wins and stands at the
  // margin of 8.
  EXPECT_EQ(Groups[2]->Top(), Bar->GroupBorderSize());
}

TEST_F(GroupBarScrollTest, ClosingSoTheContentFitsScrollsBackToTheTop) {
  Fill();
  Bar->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_GT(Bar->ScrollPosition(), 0);
  // No scroll message is sent: closing the groups must itself pull the position back, or they
  // would stay above the top edge.
  for (TRzGroup* g : Groups) g->SetOpened(false);
  EXPECT_EQ(Bar->ScrollPosition(), 0);
  EXPECT_EQ(Groups[0]->Top(), Bar->GroupBorderSize());
}

// ---------------------------------------------------------------------------------------------
// The controller

// Records the codes it pushes.
class TLoggingController : public TRzGroupController {
public:
  using TRzGroupController::TRzGroupController;
  std::vector<Integer> Codes;
  // The base call does the real push; without it the codes would be logged but no setting would
  // arrive.
  void UpdateGroup(TRzGroup* Group, Integer Code) override {
    Codes.push_back(Code);
    TRzGroupController::UpdateGroup(Group, Code);
  }
};

TEST_F(GroupBarStyleTest, LinkingPushesEverySettingOnce) {
  TLoggingController c(nullptr);
  TRzGroup g(nullptr);
  TRzGroup h(nullptr);
  g.SetGroupController(&c);
  g.SetGroupController(&c);
  // Linking again, by property or by Link, must not push a second time: a single 0, the full push,
  // is logged.
  c.Link(&g);
  EXPECT_EQ(c.Codes, (std::vector<Integer>{0}));
  // Pushed colours count as set, no longer as the style's defaults.
  EXPECT_FALSE(g.CaptionColorDefault());
  EXPECT_FALSE(g.ColorDefault());
  h.SetGroupController(&c);
  c.Codes.clear();
  c.BeginUpdate();
  // Inside the update nothing is sent. The last value, 21 + 9 = 30, is the one that arrives at its
  // end.
  for (int i = 0; i < 10; ++i) c.SetItemHeight(21 + i);
  EXPECT_TRUE(c.Codes.empty());
  c.EndUpdate();
  EXPECT_EQ(c.Codes, (std::vector<Integer>{0, 0})) << "one full push per group";
  EXPECT_EQ(g.ItemHeight(), 30);
  c.SetCaptionHeight(8);
  // The height of 8 is raised to 16, in the controller and so in its groups.
  EXPECT_EQ(c.CaptionHeight(), 16);
  EXPECT_EQ(h.CaptionHeight(), 16);
}

// A controller or item menu that is replaced no longer tells the group when it goes.
TEST(GroupBarLinks, AReplacedControllerOrItemMenuIsUnlinked) {
  // Declared before the group, so they are destroyed after it and outlive its links.
  TRzGroupController first(nullptr), second(nullptr);
  TPopupMenu firstMenu(nullptr), secondMenu(nullptr);
  TRzGroup g(nullptr);
  g.SetGroupController(&first);
  g.SetItemPopupMenu(&firstMenu);
  EXPECT_EQ(first.FreeNotificationCount(), 1);
  EXPECT_EQ(firstMenu.FreeNotificationCount(), 1);
  g.SetGroupController(&second);
  g.SetItemPopupMenu(&secondMenu);
  EXPECT_EQ(first.FreeNotificationCount(), 0) << "the replaced controller still tells the group";
  EXPECT_EQ(firstMenu.FreeNotificationCount(), 0) << "the replaced menu still tells the group";
  EXPECT_EQ(g.GroupController(), &second);
  EXPECT_EQ(g.ItemPopupMenu(), &secondMenu);
  g.SetItemPopupMenu(&secondMenu);
  EXPECT_EQ(secondMenu.FreeNotificationCount(), 1) << "setting the same menu links it once";
}

// The small and large images of the bar and of a group.
TEST(GroupBarLinks, AReplacedImageListIsUnlinkedAndASharedOneStaysLinkedForTheOther) {
  TRzGroupBar bar(nullptr);
  TRzGroup group(nullptr);
  const ImageListSlot barSmall{"bar small", [&](TCustomImageList* L) { bar.SetSmallImages(L); },
                               [&] { return bar.SmallImages(); }};
  const ImageListSlot barLarge{"bar large", [&](TCustomImageList* L) { bar.SetLargeImages(L); },
                               [&] { return bar.LargeImages(); }};
  const ImageListSlot groupSmall{"group small",
                                 [&](TCustomImageList* L) { group.SetSmallImages(L); },
                                 [&] { return group.SmallImages(); }};
  const ImageListSlot groupLarge{"group large",
                                 [&](TCustomImageList* L) { group.SetLargeImages(L); },
                                 [&] { return group.LargeImages(); }};
  // Each slot is checked with the other one of its owner, both ways round: a list may sit in both,
  // and emptying one must not cut the link the other needs.
  ExpectImageListsLinkedWhileNamed(&bar, barSmall, barLarge);
  ExpectImageListsLinkedWhileNamed(&bar, barLarge, barSmall);
  ExpectImageListsLinkedWhileNamed(&group, groupSmall, groupLarge);
  ExpectImageListsLinkedWhileNamed(&group, groupLarge, groupSmall);
}

TEST_F(GroupBarStyleTest, EveryPushCodeReachesItsGroups) {
  struct Case {
    Integer Code;
    std::function<void(TRzGroupController&)> Change;
    std::function<bool(TRzGroup&)> Arrived;
  };
  // Codes 1 to 21, one per setting. 0 is missing because it stands for the full push, checked with
  // linking.
  const Case cases[] = {
      {1, [](auto& c) { c.SetBorderColor(clRed); },
       [](auto& g) { return g.BorderColor() == clRed; }},
      {2, [](auto& c) { c.SetCaptionColor(clRed); },
       [](auto& g) { return g.CaptionColor() == clRed; }},
      {3, [](auto& c) { c.CaptionFont()->SetColor(clLime); },
       [](auto& g) { return g.CaptionFont()->Color() == clLime; }},
      {4, [](auto& c) { c.SetCaptionHeight(30); }, [](auto& g) { return g.CaptionHeight() == 30; }},
      {5, [](auto& c) { c.SetCaptionHotColor(clRed); },
       [](auto& g) { return g.CaptionHotColor() == clRed; }},
      {6, [](auto& c) { c.SetColor(clAqua); }, [](auto& g) { return g.Color() == clAqua; }},
      {7, [](auto& c) { c.SetParentColor(true); }, [](auto& g) { return g.ParentColor(); }},
      {8, [](auto& c) { c.SetDividerColor(clRed); },
       [](auto& g) { return g.DividerColor() == clRed; }},
      {9, [](auto& c) { c.SetDividerVisible(true); }, [](auto& g) { return g.DividerVisible(); }},
      {10, [](auto& c) { c.Font()->SetHeight(-15); },
       [](auto& g) { return g.Font()->Height() == -15; }},
      {11, [](auto& c) { c.SetParentFont(false); }, [](auto& g) { return !g.ParentFont(); }},
      {12, [](auto& c) { c.SetItemHeight(33); }, [](auto& g) { return g.ItemHeight() == 33; }},
      {13, [](auto& c) { c.SetItemHotColor(clRed); },
       [](auto& g) { return g.ItemHotColor() == clRed; }},
      {14, [](auto& c) { c.SetItemIndent(9); }, [](auto& g) { return g.ItemIndent() == 9; }},
      {15, [](auto& c) { c.ItemStaticFont()->SetColor(clRed); },
       [](auto& g) { return g.ItemStaticFont()->Color() == clRed; }},
      {16, [](auto& c) { c.SetSelectionColor(clRed); },
       [](auto& g) { return g.SelectionColor() == clRed; }},
      {17, [](auto& c) { c.SetSelectionShadowColor(clRed); },
       [](auto& g) { return g.SelectionShadowColor() == clRed; }},
      {18, [](auto& c) { c.SetSelectionFrameColor(clRed); },
       [](auto& g) { return g.SelectionFrameColor() == clRed; }},
      {19, [](auto& c) { c.SetShowItemSelection(true); },
       [](auto& g) { return g.ShowItemSelection(); }},
      {20, [](auto& c) { c.SetItemSelectionStyle(issCaption); },
       [](auto& g) { return g.ItemSelectionStyle() == issCaption; }},
      {21, [](auto& c) { c.SetUseGradients(false); }, [](auto& g) { return !g.UseGradients(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Code);
    TLoggingController c(nullptr);
    TRzGroup a(nullptr), b(nullptr);
    a.SetGroupController(&c);
    b.SetGroupController(&c);
    c.Codes.clear();
    k.Change(c);
    ASSERT_FALSE(c.Codes.empty());
    // A setter may push more than one code, and pushes once per group, so the code has only to be
    // among them.
    EXPECT_NE(std::find(c.Codes.begin(), c.Codes.end(), k.Code), c.Codes.end());
    EXPECT_TRUE(k.Arrived(a));
    EXPECT_TRUE(k.Arrived(b));
  }
}

TEST_F(GroupBarStyleTest, ControlledSettingsAreNotStored) {
  MakeBar(gbsCategoryView);
  // The bar's owner is the form that gets written; the group is given the same owner so that it is
  // written too.
  TCustomForm* f = static_cast<TCustomForm*>(Bar->Owner());
  Bar->SetName("Bar");
  auto* g = new TRzGroup(f);
  g->SetName("Group1");
  g->SetGroupBar(Bar);
  g->SetItemHeight(24);
  auto written = [f] {
    TStringStream out("");
    WriteComponentText(&out, f);
    return out.DataString();
  };
  std::string text = written();
  EXPECT_NE(text.find("ItemHeight = 24"), std::string::npos);
  EXPECT_EQ(text.find("BorderColor"), std::string::npos) << "defaults are left out";
  // Searched with the equals sign, as the bare name would also match CaptionColorDefault.
  EXPECT_EQ(text.find("CaptionColor ="), std::string::npos) << "style defaults are left out";
  auto* c = new TRzGroupController(f);
  c->SetName("Controller1");
  g->SetGroupController(c);
  text = written();
  EXPECT_NE(text.find("GroupController = Controller1"), std::string::npos);
  // The group's height now belongs to the controller, whose own is still at its default, so
  // neither writes it.
  EXPECT_EQ(text.find("ItemHeight"), std::string::npos);
  // Linking clears this flag, but that is the controller's doing and must not be stored either.
  EXPECT_EQ(text.find("ColorDefault"), std::string::npos);
}

TEST_F(GroupBarStyleTest, ControllerGoesAndItsGroupsKeepTheirSettings) {
  TRzGroup g(nullptr);
  {
    TRzGroupController c(nullptr);
    c.SetItemHeight(27);
    g.SetGroupController(&c);
    EXPECT_EQ(c.LinkedCount(), 1);
  }
  // The dying controller has to clear the group's pointer; the value it pushed stays.
  EXPECT_EQ(g.GroupController(), nullptr);
  EXPECT_EQ(g.ItemHeight(), 27);
  // Assign copies font settings into separate fonts.
  auto* a = new TRzGroupController(nullptr);
  TRzGroupController b(nullptr);
  a->CaptionFont()->SetHeight(-20);
  a->SetDividerVisible(true);
  b.Assign(a);
  // Separate font objects, as sharing one would leave b with a dead font once a is deleted below.
  EXPECT_NE(b.CaptionFont(), a->CaptionFont());
  EXPECT_EQ(b.CaptionFont()->Height(), -20);
  EXPECT_TRUE(b.DividerVisible());
  delete a;
  EXPECT_EQ(b.CaptionFont()->Height(), -20);
}

} // namespace
