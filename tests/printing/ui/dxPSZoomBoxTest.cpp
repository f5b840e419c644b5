// The zoom box: its entries and their records, the item index, typing (characters are text,
// never keys), the keys that open, browse, accept and close the list, the drop-down button, the
// list's placement and the disabled entries that cannot be picked.

#include "printing/ui/dxPSZoomBox.h"

#include <gtest/gtest.h>

#include "PSControlsTestSupport.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

namespace {

// What the box told its handlers.
class TBoxEvents : public TObject {
public:
  // The counters add up over a whole test, so a check after a second action includes what the
  // first one counted.
  int Changes = 0, Clicks = 0, CloseUps = 0, DropDowns = 0;
  // Holds the flag of the latest close-up, and is false before the first one too.
  bool LastAccept = false;
  void OnChange(TObject*) { ++Changes; }
  void OnClick(TObject*) { ++Clicks; }
  void OnCloseUp(TObject*, bool Accept) {
    ++CloseUps;
    LastAccept = Accept;
  }
  void OnDropDown(TObject*) { ++DropDowns; }
};

// Keeps one focused zoom box on a shown form, with its events counted. Changes, Clicks and the
// others are references into Events, so a test that writes Changes = 0 resets the same counter the
// handler adds to.
class ZoomBoxTest : public PSControlsTest {
protected:
  TdxZoomFactorComboEdit* Box = nullptr;
  TBoxEvents Events;
  int& Changes = Events.Changes;
  int& Clicks = Events.Clicks;
  int& CloseUps = Events.CloseUps;
  int& DropDowns = Events.DropDowns;
  bool& LastAccept = Events.LastAccept;

  void SetUp() override {
    PSControlsTest::SetUp();
    // The form is passed as the owner; nothing in this fixture deletes the box.
    Box = new TdxZoomFactorComboEdit(Form);
    Box->SetBounds(10, 10, 120, 22);
    // The handlers are attached before a test first sets the text, so changes made while preparing
    // a case can count too.
    Box->SetOnChange(MakeEvent<&TBoxEvents::OnChange>(&Events));
    Box->SetOnClick(MakeEvent<&TBoxEvents::OnClick>(&Events));
    Box->SetOnCloseUp(MakeEvent<&TBoxEvents::OnCloseUp>(&Events));
    Box->SetOnDropDown(MakeEvent<&TBoxEvents::OnDropDown>(&Events));
    ShowForm();
    // Injected keys go to the focused window, so the box needs the focus before a test presses
    // anything.
    Box->SetFocus();
    Pump();
  }
  // The handle is read only once it is allocated, so asking whether the list shows does not itself
  // create its window.
  bool ListShown() const {
    return Box->ListBox()->HandleAllocated() && IsWindowVisible(Box->ListBox()->Handle());
  }
  // ButtonRect counts from the corner of the window, frame included, hence the window rectangle as
  // the base and not the client origin.
  void ClickButton() {
    TRect wr;
    GetWindowRect(Box->Handle(), &wr);
    const TRect b = Box->ButtonRect();
    InjectMouse(wr.Left + (b.Left + b.Right) / 2, wr.Top + (b.Top + b.Bottom) / 2,
                TInjectMouse::Click);
    Pump();
  }
  // The list must be open with the entry in view. The move is pumped on its own, so the list has
  // handled the pointer over the row before the click arrives.
  void ClickEntry(int Index) {
    const TRect r = Box->ListBox()->ItemRect(Index);
    const TPoint p = Box->ListBox()->ClientToScreen(TPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    Pump();
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
  }
};

TEST_F(ZoomBoxTest, StartsWithTheZoomEntriesAndKeepsOneRecordPerEntry) {
  const char* expected[] = {"500%",
                            "200%",
                            "150%",
                            "100%",
                            "75%",
                            "50%",
                            "25%",
                            "10%",
                            "Page Width",
                            "Whole Page",
                            "Two Pages",
                            "Four Pages",
                            "Widen to Source Width"};
  ASSERT_EQ(Box->Items()->Count(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Box->Items()->Strings(i), expected[i]);
  EXPECT_EQ(Box->ItemIndex(), -1);
  EXPECT_TRUE(Box->Flat());
  EXPECT_EQ(Box->DropDownCount(), 8);
  Box->SetDropDownCount(0);
  // A count of 0 is raised to 1, so the open list keeps at least one row.
  EXPECT_EQ(Box->DropDownCount(), 1);
  // The records move with their strings.
  Box->SetItemEnabled(11, false);
  // Entry 11 now carries two marks. The insertion at 0 must shift both to 12, and the new entry 0
  // must start enabled and without a picture (-1).
  Box->SetItemImageIndex(11, 4);
  Box->Items()->Insert(0, "400%");
  EXPECT_FALSE(Box->ItemEnabled(12));
  EXPECT_EQ(Box->ItemImageIndex(12), 4);
  EXPECT_TRUE(Box->ItemEnabled(0));
  EXPECT_EQ(Box->ItemImageIndex(0), -1);
  Box->Items()->Delete(0);
  EXPECT_FALSE(Box->ItemEnabled(11));
  Box->Items()->Clear();
  // With no entries left, index 0 is out of range: it reads as disabled and without a picture
  // instead of failing.
  EXPECT_FALSE(Box->ItemEnabled(0));
  EXPECT_EQ(Box->ItemImageIndex(0), -1);
}

TEST_F(ZoomBoxTest, TheItemIndexIsClampedAndSetsTheText) {
  // Indexes below the range become -1 with an empty text; those above it become the last entry, so
  // 99 gives 12 of the 13 entries.
  const struct {
    int Set, Index;
    const char* Text;
  } cases[] = {
      {3, 3, "100%"}, {-5, -1, ""}, {99, 12, "Widen to Source Width"}, {8, 8, "Page Width"}};
  for (const auto& c : cases) {
    Box->SetItemIndex(c.Set);
    EXPECT_EQ(Box->ItemIndex(), c.Index) << c.Set;
    EXPECT_EQ(Box->Text(), c.Text) << c.Set;
  }
}

TEST_F(ZoomBoxTest, TypedCharactersAreTextEvenWhereTheirCodesAreKeyCodes) {
  // "s" has the code of F4, "&" and "(" those of the Up and Down arrows.
  Box->SetText("");
  // As numbers the three characters are 115, 38 and 40, equal to VK_F4, VK_UP and VK_DOWN. A box
  // that mixed them up would open its list or browse instead of taking text.
  InjectText("s&(");
  Pump();
  // This time the key itself is pressed; without Shift it adds a lower-case "s".
  for (int key : {'S'}) Press(key);
  EXPECT_EQ(Box->Text(), "s&(s");
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_EQ(DropDowns, 0);
}

TEST_F(ZoomBoxTest, KeysOpenBrowseAcceptAndClose) {
  Box->SetText("75%");
  Press(VK_F4);
  ASSERT_TRUE(Box->DroppedDown());
  EXPECT_TRUE(ListShown());
  // The list opens on the entry that matches the text: "75%" is the fifth, index 4.
  EXPECT_EQ(Box->ListBox()->ItemIndex(), 4);
  // The edit keeps the focus while the list is open, so the following keys still go through the
  // box.
  EXPECT_TRUE(Box->Focused());
  EXPECT_EQ(DropDowns, 1);
  // Browsing changes the text without a change notification.
  Changes = 0;
  Press(VK_DOWN);
  EXPECT_EQ(Box->Text(), "50%");
  EXPECT_EQ(Changes, 0);
  Press(VK_RETURN);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(CloseUps, 1);
  EXPECT_TRUE(LastAccept);
  // Return gives one close-up with acceptance and one click; browsing alone gave no click.
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Box->Text(), "50%");
  EXPECT_EQ(Box->ItemIndex(), 5);

  // Alt+Down opens, Escape only closes, without accepting.
  Press(VK_DOWN, {VK_MENU});
  ASSERT_TRUE(Box->DroppedDown());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Box->DroppedDown());
  // The flag was true after Return, so false here shows that Escape reported a close-up of its
  // own.
  EXPECT_FALSE(LastAccept);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Box->Text(), "50%");
}

TEST_F(ZoomBoxTest, EscapeWithoutTheListRestoresTheTextOfTheFocusTime) {
  // Escape goes back to the text held when the focus arrived. SetUp has already focused the box,
  // so the focus must leave and return after "150%" is set.
  Form->SetActiveControl(nullptr);
  Pump();
  Box->SetText("150%");
  Box->SetFocus();
  Pump();
  // With the text selected, "33" replaces it instead of being inserted into it.
  Box->SelectAll();
  InjectText("33");
  Pump();
  ASSERT_EQ(Box->Text(), "33");
  Press(VK_ESCAPE);
  EXPECT_EQ(Box->Text(), "150%");
  EXPECT_FALSE(Box->DroppedDown());
}

TEST_F(ZoomBoxTest, TheButtonTogglesTheListAndADisabledEntryCannotBePicked) {
  Box->SetItemEnabled(11, false); // "Four Pages"
  Box->SetDropDownCount(13);      // every entry in view
  ClickButton();
  ASSERT_TRUE(Box->DroppedDown());
  // The list hangs below the box, as wide as it.
  TRect wr, lr;
  GetWindowRect(Box->Handle(), &wr);
  GetWindowRect(Box->ListBox()->Handle(), &lr);
  EXPECT_EQ(lr.Top, wr.Bottom);
  EXPECT_EQ(lr.Left, wr.Left);
  EXPECT_EQ(lr.Width(), wr.Width());
  // A click on the disabled entry closes the list without taking it.
  ClickEntry(11);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_NE(Box->Text(), "Four Pages");
  EXPECT_FALSE(LastAccept);
  EXPECT_EQ(Clicks, 0);
  ClickButton();
  ASSERT_TRUE(Box->DroppedDown());
  ClickEntry(2);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_EQ(Box->Text(), "150%");
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(LastAccept);
  // Browsing steps over the disabled entry.
  Box->SetItemIndex(10);
  // From entry 10, Down passes the disabled 11 and lands on 12.
  Press(VK_F4);
  Press(VK_DOWN);
  EXPECT_EQ(Box->Text(), "Widen to Source Width");
  // The list must be closed here, or the next button click would close it instead of opening it.
  Press(VK_ESCAPE);
  ClickButton();
  ASSERT_TRUE(Box->DroppedDown());
  ClickButton();
  EXPECT_FALSE(Box->DroppedDown());
}

TEST_F(ZoomBoxTest, PicturesSetTheRowHeightAndAFreedListIsDropped) {
  auto* images = new TImageList(nullptr);
  images->SetHeight(20);
  Box->SetImages(images);
  // A row is the picture height plus 2: 20 gives 22. Without pictures it falls back to 16.
  EXPECT_EQ(Box->ListBox()->ItemHeight(), 22);
  // The image list has no owner, so the test frees it, and the box must let go of its pointer by
  // itself.
  delete images;
  EXPECT_EQ(Box->Images(), nullptr);
  EXPECT_EQ(Box->ListBox()->ItemHeight(), 16);
  Box->DropDown(); // draws the entries without the freed list
  Pump();
  EXPECT_TRUE(Box->DroppedDown());
  Box->CloseUp(false);
}

TEST_F(ZoomBoxTest, NearTheBottomOfTheScreenTheListOpensAbove) {
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // The form ends at the bottom edge of the screen and the box sits 2 pixels above the end of its
  // client area, which leaves no room for a list below.
  Form->SetTop(screenH - Form->Height());
  Box->SetTop(Form->ClientHeight() - Box->Height() - 2);
  Pump();
  Box->DropDown();
  TRect wr, lr;
  GetWindowRect(Box->Handle(), &wr);
  GetWindowRect(Box->ListBox()->Handle(), &lr);
  EXPECT_EQ(lr.Bottom, wr.Top);
  // Losing the focus closes it without accepting.
  auto* other = Add<TEdit>("other", 150, 10, 60, 21);
  // A second control is needed to take the focus away from the box.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_FALSE(LastAccept);
}

} // namespace
