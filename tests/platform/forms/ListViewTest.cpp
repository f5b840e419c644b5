// The list view: report and list geometry, the header (click, divider drag and double click),
// sorting, selection by mouse and keys, check boxes, label editing, virtual rows, custom drawing,
// searching, and a small picture against its golden file.
//
// The fixture uses the fixed-metric test font at 12 pixels: rows are 16 pixels high, the header
// 18; "item 00" is 45 pixels wide and "v00" 18.

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {
// Exercises a TListView as a user and a program would: injected mouse and key input, item and
// column setters, stored form text and custom drawing, checked by geometry, selection, event logs
// and window pixels. The fixture builds the same report list for each test, with two columns and
// twenty rows, and TLVEvents both records events and decides how the vetoable ones are answered.
// Tests attach the further handlers they need, change the flags, then compare the log whole.
// Coordinates are client pixels of the list, turned into screen points before they are injected,
// and the simulated clock separates single clicks from double clicks.
std::string Num2(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Log receives the events in the order they arrive, while the Allow and Edited fields steer what
// the handlers answer. The defaults accept everything, so a test that sets a field to refuse must
// set it back before it expects changes to go through.
struct TLVEvents : TObject {
  Lines Log;
  bool AllowChange = true;
  bool AllowEdit = true;
  std::string EditedReplace; // non-empty: OnEdited gives this text back
  bool EditedAbort = false;
  int DataCalls = 0;
  // A null item gives "-", so a search that finds nothing can be compared as text like any other
  // result.
  static std::string Cap(TListItem* I) { return I ? std::string(I->Caption()) : "-"; }
  void ColumnClick(TObject*, TListColumn* C) { Log.push_back("ColumnClick:" + C->Caption()); }
  void SelectItem(TObject*, TListItem* I, bool S) {
    Log.push_back(std::string(S ? "Select:" : "Unselect:") + Cap(I));
  }
  void Change(TObject*, TListItem* I, TItemChange C) {
    // The array is indexed by the TItemChange value, so its order must stay that of the
    // enumeration.
    static const char* kinds[] = {"text", "image", "state"};
    Log.push_back("Change:" + Cap(I) + ":" + kinds[C]);
  }
  void Changing(TObject*, TListItem*, TItemChange, bool& Allow) { Allow = AllowChange; }
  bool DeleteAgain = false; // OnDeletion deletes the item itself once more
  void Deletion(TObject*, TListItem* I) {
    Log.push_back("Deletion:" + Cap(I));
    if (DeleteAgain) I->Delete();
  }
  // Logs the index and not the caption, because the caller can set a caption only after Insert has
  // returned the item.
  void Insert(TObject*, TListItem* I) { Log.push_back("Insert:" + std::to_string(I->Index())); }
  void Editing(TObject*, TListItem* I, bool& Allow) {
    Log.push_back("Editing:" + Cap(I));
    Allow = AllowEdit;
  }
  void Edited(TObject*, TListItem* I, AnsiString& S) {
    // The entry is written before the handler aborts or replaces the text. It therefore shows the
    // caption still in place and the text that was typed, for example "Edited:item 01->new", even
    // when the edit is refused afterwards.
    Log.push_back("Edited:" + Cap(I) + "->" + S);
    // Abort leaves by an exception, so the replacement below is not reached.
    if (EditedAbort) Abort();
    if (!EditedReplace.empty()) S = EditedReplace;
  }
  void Data(TObject*, TListItem* I) {
    ++DataCalls;
    I->SetCaption("row " + IntToStr(I->Index()));
    // Adds without clearing, so a row keeps a single sub-item only if the list empties the
    // sub-items before each call. The owner-data test checks that count.
    I->SubItems()->Add("sub " + IntToStr(I->Index()));
  }
  // Compares by the number in the first sub-item, descending.
  void Compare(TObject*, TListItem* A, TListItem* B, int, int& Result) {
    // B minus A puts the larger number first: for 30 against 4 the result is 4 - 30 = -26, so A
    // comes before B.
    Result = StrToInt(B->SubItems()->Strings(0)) - StrToInt(A->SubItems()->Strings(0));
  }
};

// The sort hands the items over as integers, and the third argument is the value given to
// CustomSort. For "dd" and "C" the ascending result is 2 - 1 = 1, so "C" goes first; a nonzero
// third argument turns the sign. Captions of equal length give 0, which leaves their order to the
// sort.
int CompareByCaptionLength(intptr_t A, intptr_t B, intptr_t Descending) {
  int a = int(reinterpret_cast<TListItem*>(A)->Caption().size());
  int b = int(reinterpret_cast<TListItem*>(B)->Caption().size());
  return Descending ? b - a : a - b;
}
} // namespace

// The base set of rows is "item 00" to "item 19" with "v00" to "v19" beside them. Column "Name"
// covers x 0 to 100 and "Value" 100 to 180, which leaves a strip without columns on the right that
// tests use for clicks on no row.
class ListViewTest : public FormsTest {
protected:
  TLVEvents Ev;
  TForm* F = nullptr;
  TListView* LV = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    // Switched on before the form and list are created, so that they are measured with this font
    // from the start.
    UseFixedMetricTestFont(true);
    F = MakeForm(20, 20, 300, 200);
    // The edge takes 2 pixels on each side. Twenty rows need 320 pixels and only 128 are left
    // under the header, so the vertical scroll bar is shown.
    LV = Add<TListView>(F, "LV", Bounds(10, 10, 260, 150)); // client 256 x 146 inside the edge
    LV->Font()->SetHeight(-12);
    LV->SetViewStyle(vsReport);
    TListColumn* c = LV->Columns()->Add();
    c->SetCaption("Name");
    c->SetWidth(100);
    c = LV->Columns()->Add();
    c->SetCaption("Value");
    c->SetWidth(80);
    c->SetAlignment(taRightJustify);
    for (int i = 0; i < 20; ++i) {
      TListItem* it = LV->Items()->Add();
      it->SetCaption(("item " + Num2(i)).c_str());
      it->SubItems()->Add(("v" + Num2(i)).c_str());
    }
    LV->SetOnColumnClick(MakeEvent<&TLVEvents::ColumnClick>(&Ev));
    LV->SetOnSelectItem(MakeEvent<&TLVEvents::SelectItem>(&Ev));
    // OnChanging is attached for all tests, so clearing AllowChange is enough to refuse a change.
    // It logs nothing; OnChange, OnInsert, OnDeletion and the edit events are left to the tests
    // that want them in the log.
    LV->SetOnChanging(MakeEvent<&TLVEvents::Changing>(&Ev));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    // Comes after the base teardown, so the font stays in force while the base class cleans up,
    // and is off again for tests that do not ask for it.
    UseFixedMetricTestFont(false);
  }
  void ClickAt(int X, int Y) {
    Click(LV, X, Y);
    Clock.Advance(1000); // the next click is no double click
  }
  // The modifier goes down before the click and comes up after it. Releasing it earlier would turn
  // the click into a plain one.
  void ClickWith(int VK, int X, int Y) {
    InjectKey(VK, true);
    ClickAt(X, Y);
    InjectKey(VK, false);
    Pump();
  }
  void Keys(std::initializer_list<int> VKs) {
    for (int vk : VKs) InjectKeyPress(vk);
    Pump();
  }
  void KeyWith(int Modifier, int VK) {
    InjectKey(Modifier, true);
    InjectKeyPress(VK);
    InjectKey(Modifier, false);
    Pump();
  }
  // The middle of a shown row: header, full rows above, half a row. RowY(2) is 18 + 32 + 8 = 58.
  // It counts rows from the top of the view, not items, so after scrolling RowY(0) hits whatever
  // item is on top. It holds only for a report with its header and 16-pixel rows.
  int RowY(int Row) const { return 18 + 16 * Row + 8; }
  // Asks every item instead of trusting the list's own count or first selected item, so it gives
  // an independent view of the selection in ascending order.
  std::vector<int> SelectedRows() const {
    std::vector<int> v;
    for (int i = 0; i < LV->Items()->Count(); ++i)
      if (LV->Items()->Item(i)->Selected()) v.push_back(i);
    return v;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> v;
    for (int i = 0; i < LV->Items()->Count(); ++i) v.push_back(LV->Items()->Item(i)->Caption());
    return v;
  }
};

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, ReportRowsLieUnderTheHeaderColumnByColumn) {
  EXPECT_EQ(LV->HeaderHeight(), 18);
  EXPECT_EQ(LV->RowHeight(), 16);
  EXPECT_EQ(LV->VisibleRowCount(), 8); // (146 - 18) / 16
  EXPECT_EQ(LV->ColumnRect(1), TRect(100, 0, 180, 18));
  // Row r starts at 18 + 16 * r, so row 2 spans 50 to 66, and both columns together end at 180.
  // Without images the icon rectangle keeps its place at x 2 but has no width, and the label
  // begins there.
  struct Case {
    const char* Name;
    bool RowSelect;
    int Row;
    TDisplayCode Code;
    TRect Expected;
  } cases[] = {
      {"bounds span every column", false, 0, drBounds, TRect(0, 18, 180, 34)},
      {"third row", false, 2, drBounds, TRect(0, 50, 180, 66)},
      {"no images: icon is empty", false, 1, drIcon, TRect(2, 34, 2, 50)},
      {"label fills the first column", false, 1, drLabel, TRect(2, 34, 100, 50)},
      {"selection bounds: icon and label", false, 1, drSelectBounds, TRect(2, 34, 100, 50)},
      {"selection bounds with RowSelect", true, 1, drSelectBounds, TRect(0, 34, 180, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set on every round, so no case depends on what the one before it left behind.
    LV->SetRowSelect(c.RowSelect);
    EXPECT_EQ(LV->Items()->Item(c.Row)->DisplayRect(c.Code), c.Expected);
  }

  // X 150 lies in the second column, which belongs to the row only with RowSelect; x 200 is past
  // both columns and hits nothing either way. Y 146 is the first pixel below the client area, and
  // RowY(7) = 138 is in the eighth and last row that fits.
  struct Hit {
    const char* Name;
    bool RowSelect;
    int X, Y;
    int Expected; // row; -1 none
  } hits[] = {
      {"first column", false, 50, RowY(2), 2},
      {"sub-item without RowSelect", false, 150, RowY(2), -1},
      {"sub-item with RowSelect", true, 150, RowY(2), 2},
      {"past the columns with RowSelect", true, 200, RowY(2), -1},
      {"header", true, 50, 5, -1},
      {"below the last row", false, 50, 146, -1},
      {"last visible row", false, 50, RowY(7), 7},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.Name);
    LV->SetRowSelect(h.RowSelect);
    TListItem* it = LV->GetItemAt(h.X, h.Y);
    EXPECT_EQ(it ? it->Index() : -1, h.Expected);
  }

  // Scrolled five rows down: row 5 sits under the header, row 0 above it.
  LV->Scroll(0, 5 * 16);
  EXPECT_EQ(LV->TopItem()->Index(), 5);
  EXPECT_EQ(LV->Items()->Item(5)->DisplayRect(drBounds), TRect(0, 18, 180, 34));
  // Rows out of view still have a rectangle: 18 - 80 = -62, above the client area.
  EXPECT_EQ(LV->Items()->Item(0)->DisplayRect(drBounds).Top, 18 - 5 * 16);
  EXPECT_EQ(LV->GetItemAt(50, RowY(0))->Index(), 5);
  // The scroll bar follows the rows.
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  ASSERT_TRUE(GetScrollInfo(LV->Handle(), SB_VERT, &si));
  // The bar counts rows and not pixels: the highest position is 19, the index of the last of
  // twenty rows, and scrolling 80 pixels shows as position 5.
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(si.nPos, 5);
  // MakeVisible brings the last row to the bottom; scrolling stops there.
  LV->Items()->Item(19)->MakeVisible(false);
  // With 8 rows in view, 20 - 8 = 12 is the lowest top row that still fills the view. The scroll
  // by 1600 pixels below is held at the same limit.
  EXPECT_EQ(LV->TopItem()->Index(), 12);
  LV->Scroll(0, 100 * 16);
  EXPECT_EQ(LV->TopItem()->Index(), 12);
  // Without the header the rows start at the top; one more row fits.
  LV->SetShowColumnHeaders(false);
  EXPECT_EQ(LV->HeaderHeight(), 0);
  EXPECT_EQ(LV->ColumnRect(0), TRect());
  EXPECT_EQ(LV->VisibleRowCount(), 9);
  // The limit moves with the room: 146 / 16 gives 9 full rows, and 20 - 9 = 11. The top row is
  // pulled back from 12 so that no gap opens at the end.
  EXPECT_EQ(LV->TopItem()->Index(), 11);
  EXPECT_EQ(LV->Items()->Item(11)->DisplayRect(drBounds), TRect(0, 0, 180, 16));
  EXPECT_EQ(LV->GetItemAt(50, 5)->Index(), 11);
}

// The taller row moves everything below it: row 1 now starts at 18 + 17 = 35. Across, 2 + 16 for
// the box gives 18, and 16 + 2 for the image gives 36, where the label starts.
TEST_F(ListViewTest, CheckBoxesAndImagesShiftTheLabel) {
  TImageList images(16, 16);
  LV->SetSmallImages(&images);
  LV->SetCheckboxes(true);
  EXPECT_EQ(LV->RowHeight(), 17); // the images are 16 high
  // 2 pixels, the 16-pixel check box, the 16 + 2 pixel image, the label.
  EXPECT_EQ(LV->Items()->Item(1)->DisplayRect(drIcon), TRect(18, 35, 36, 52));
  EXPECT_EQ(LV->Items()->Item(1)->DisplayRect(drLabel), TRect(36, 35, 100, 52));
  // Detaches the images, which are a local of this test while the list lives on until teardown.
  // The rows fall back to 16 pixels, so row 1 starts at 34 again, and the label moves left to the
  // end of the check box.
  LV->SetSmallImages(nullptr);
  EXPECT_EQ(LV->Items()->Item(1)->DisplayRect(drLabel), TRect(18, 34, 100, 50));
}

TEST_F(ListViewTest, ListStyleFillsColumnsTopToBottom) {
  LV->SetViewStyle(vsList);
  // 146 / 16 = 9 rows per column; a column is the widest caption plus its margins.
  TRect r0 = LV->Items()->Item(0)->DisplayRect(drBounds);
  TRect r9 = LV->Items()->Item(9)->DisplayRect(drBounds);
  TRect r10 = LV->Items()->Item(10)->DisplayRect(drBounds);
  // The caption takes 45 pixels of the 59, and the label from 2 to 51 is the text with 4 pixels to
  // spare. Items 0 to 8 fill the first column, so item 9 starts the second one at x 59.
  EXPECT_EQ(r0, TRect(0, 0, 59, 16));
  EXPECT_EQ(r9, TRect(59, 0, 118, 16));
  EXPECT_EQ(r10, TRect(59, 16, 118, 32));
  // A label is as wide as its text.
  EXPECT_EQ(LV->Items()->Item(0)->DisplayRect(drLabel), TRect(2, 0, 51, 16));
  // X 65 is in the second column and y 20 in its second row: 9 + 1 = 10.
  EXPECT_EQ(LV->GetItemAt(65, 20)->Index(), 10);
  EXPECT_EQ(LV->GetItemAt(55, 20), nullptr); // beyond the label of row 1
  // One column to the right is nine items on: 3 + 9 = 12.
  EXPECT_EQ(LV->GetNextItem(LV->Items()->Item(3), sdRight, {})->Index(), 12);
  // Right moves a column over; past the last column it stays.
  LV->SetFocus();
  LV->Items()->Item(3)->SetFocused(true);
  Keys({VK_RIGHT});
  EXPECT_EQ(LV->ItemFocused()->Index(), 12);
  // 12 + 9 = 21 is past item 19, so the focus stays, although items 18 and 19 stand in a third
  // column.
  Keys({VK_RIGHT});
  EXPECT_EQ(LV->ItemFocused()->Index(), 12);
  // The first Left goes from 12 to 3; the second has no column to go to and changes nothing.
  Keys({VK_LEFT, VK_LEFT});
  EXPECT_EQ(LV->ItemFocused()->Index(), 3);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, HeaderClicksReportTheColumnAndDividersSizeIt) {
  // Y 9 is the middle of the header; x 50 falls on "Name" and x 140 on "Value".
  ClickAt(50, 9);
  ClickAt(140, 9);
  // Pressed on one section, released over another: no click.
  TPoint a = At(LV, 50, 9), b = At(LV, 140, 9);
  InjectMouse(a.X, a.Y, TInjectMouse::Down);
  InjectMouse(b.X, b.Y, TInjectMouse::Move);
  InjectMouse(b.X, b.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  // With ColumnClick off the header click is silent, so the log below holds just the first two
  // clicks.
  LV->SetColumnClick(false);
  ClickAt(50, 9);
  EXPECT_EQ(Ev.Log, (Lines{"ColumnClick:Name", "ColumnClick:Value"}));

  // Dragging the divider after "Name" from x 100 to 131.
  TPoint d = At(LV, 101, 9), e = At(LV, 132, 9);
  InjectMouse(d.X, d.Y, TInjectMouse::Down);
  InjectMouse(e.X, e.Y, TInjectMouse::Move);
  InjectMouse(e.X, e.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  EXPECT_EQ(LV->Column(0)->Width(), 131);
  EXPECT_EQ(LV->ColumnRect(1), TRect(131, 0, 211, 18));
  EXPECT_EQ(LV->Items()->Item(0)->DisplayRect(drLabel).Right, 131);
  // The column's limits hold while dragging.
  LV->Column(0)->SetMinWidth(40);
  // The drag asks for 131 - 126 = 5 pixels; the minimum of 40 set above wins.
  TPoint f = At(LV, 131, 9), g = At(LV, 5, 9);
  InjectMouse(f.X, f.Y, TInjectMouse::Down);
  InjectMouse(g.X, g.Y, TInjectMouse::Move);
  InjectMouse(g.X, g.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  EXPECT_EQ(LV->Column(0)->Width(), 40);
  EXPECT_EQ(Ev.Log.size(), 2u); // sizing clicked no column

  // The pointer shows the sizing cursor over a divider only.
  InjectMouse(f.X, f.Y - 9 + 40, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crDefault));
  TPoint over = At(LV, 40, 9);
  InjectMouse(over.X, over.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHSplit));
  // A double click on the divider after "Value" (40 + 80) fits the widest sub-item, "v00".
  TPoint h = At(LV, 120, 9);
  // No clock step lies between the two clicks, so they count as a double click. The step after the
  // last drag keeps that earlier press from being counted with them.
  InjectMouse(h.X, h.Y, TInjectMouse::Click);
  InjectMouse(h.X, h.Y, TInjectMouse::Click);
  Pump();
  // The text is 18 wide and has 4 pixels of margin on each side, which makes 26. The header
  // caption "Value" does not enter into it.
  EXPECT_EQ(LV->Column(1)->Width(), 18 + 2 * 4);
}

// The second column takes what the first leaves over: 240 - 100 = 140. A maximum width caps that
// share even when the list grows, and a maximum of 0 means no cap, after which the column follows
// the client width again.
TEST_F(ListViewTest, AutoSizeColumnsShareTheSpareWidth) {
  LV->Column(1)->SetAutoSize(true);
  // Twenty rows need the vertical bar: the client is 256 minus 16 wide.
  int client = LV->ClientWidth();
  EXPECT_EQ(client, 240);
  EXPECT_EQ(LV->Column(1)->WidthShown(), client - 100);
  LV->Column(1)->SetMaxWidth(60);
  EXPECT_EQ(LV->Column(1)->WidthShown(), 60);
  LV->SetWidth(400);
  Pump();
  // A wider list leaves more to share, but the maximum of 60 still holds.
  EXPECT_EQ(LV->Column(1)->WidthShown(), 60);
  LV->Column(1)->SetMaxWidth(0);
  EXPECT_EQ(LV->Column(1)->WidthShown(), LV->ClientWidth() - 100);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, SortingFollowsTheKeyAndKeepsTheFocusedItem) {
  LV->Items()->Clear();
  const char* names[] = {"b", "C", "a", "dd"};
  int values[] = {2, 30, 1, 4};
  for (int i = 0; i < 4; ++i) {
    TListItem* it = LV->Items()->Add();
    it->SetCaption(names[i]);
    it->SubItems()->Add(IntToStr(values[i]));
  }
  // The focus is followed by item and not by position: "C" is moved several times below and must
  // still have the focus at the end.
  LV->Items()->Item(1)->SetFocused(true); // "C"
  LV->SetSortType(stText);
  // Case is ignored; by character codes the capital "C" would come first.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "C", "dd"}));
  EXPECT_EQ(LV->ItemFocused()->Caption(), "C");
  // A changed caption takes its place at once; inside an update at its end.
  LV->Items()->Item(0)->SetCaption("zz");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"b", "C", "dd", "zz"}));
  LV->BeginUpdate();
  LV->Items()->Item(0)->SetCaption("y");
  // Between BeginUpdate and EndUpdate the new caption is stored but the item stays at position 0;
  // the sort runs when the update ends.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"y", "C", "dd", "zz"}));
  LV->EndUpdate();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "dd", "y", "zz"}));
  // OnCompare takes over: by the sub-item's number, descending.
  LV->SetSortType(stNone);
  LV->SetOnCompare(MakeEvent<&TLVEvents::Compare>(&Ev));
  EXPECT_TRUE(LV->AlphaSort());
  // The numbers travel with their items: "y" was added as "b" with 2, and "zz" as "a" with 1.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "dd", "y", "zz"})); // 30, 4, 2, 1
  // A comparison function with its parameter.
  EXPECT_TRUE(LV->CustomSort(&CompareByCaptionLength, 0));
  // Captions of the same length keep their earlier order, so "C" stays before "y" and "dd" before
  // "zz". The descending sort below keeps these pairs in order too.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "y", "dd", "zz"}));
  EXPECT_TRUE(LV->CustomSort(&CompareByCaptionLength, 1));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"dd", "zz", "C", "y"}));
  EXPECT_EQ(LV->ItemFocused()->Caption(), "C");
  // After sorting, each item must know its new place, since Index is what the other calls work
  // with.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(LV->Items()->Item(i)->Index(), i);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, MultiSelectByMouseAndKeys) {
  LV->SetMultiSelect(true);
  ClickAt(50, RowY(1));
  ClickWith(VK_CONTROL, 50, RowY(3));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
  // The range from 3 to 5 replaces the selection, so row 1 drops out.
  ClickWith(VK_SHIFT, 50, RowY(5)); // from the anchor, the row clicked with Ctrl
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4, 5}));
  // Row 4 is switched off, yet it becomes the focused row and the new anchor, which the Shift+Down
  // below relies on.
  ClickWith(VK_CONTROL, 50, RowY(4)); // Ctrl toggles
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 5}));
  EXPECT_EQ(LV->SelCount(), 2);
  // With several rows selected, Selected gives the first of them.
  EXPECT_EQ(LV->Selected()->Index(), 3);

  // The focus goes from 4 to 5 and the range is selected anew, which drops row 3 and brings row 4
  // back.
  KeyWith(VK_SHIFT, VK_DOWN); // from the anchor 4 to 5
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4, 5}));
  KeyWith(VK_CONTROL, VK_DOWN); // the focus moves alone
  KeyWith(VK_CONTROL, VK_DOWN);
  EXPECT_EQ(LV->ItemFocused()->Index(), 7);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4, 5}));
  // Toggles the focused row 7 and leaves 4 and 5 selected, where the plain Down after it selects
  // row 8 alone.
  KeyWith(VK_CONTROL, VK_SPACE);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4, 5, 7}));
  Keys({VK_DOWN});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{8}));
  // Shift+End selects to the last row and scrolls it into view.
  KeyWith(VK_SHIFT, VK_END);
  // Rows 8 to 19 make 12. The top row is also 12, as eight rows are in view and the last one is at
  // the bottom.
  EXPECT_EQ(LV->SelCount(), 12);
  EXPECT_EQ(LV->TopItem()->Index(), 12);
  // A click on no row clears the selection.
  LV->Items()->Item(15)->MakeVisible(false);
  LV->Scroll(0, -100 * 16);
  // X 220 is right of the last column at 180 and left of the scroll bar at 240, so it is inside
  // the list but on no item.
  ClickAt(220, RowY(2));
  EXPECT_EQ(LV->SelCount(), 0);
  EXPECT_EQ(LV->Selected(), nullptr);
}

// In single selection each move first reports the old row unselected and then the new one
// selected. A refusal through OnChanging must leave both the selection and the log untouched.
TEST_F(ListViewTest, SingleSelectionMovesAndOnChangingMayRefuse) {
  ClickAt(50, RowY(2));
  Keys({VK_DOWN, VK_DOWN});
  ClickWith(VK_CONTROL, 50, RowY(6)); // Ctrl means nothing without MultiSelect
  EXPECT_EQ(SelectedRows(), (std::vector<int>{6}));
  EXPECT_EQ(Ev.Log,
            (Lines{"Select:item 02", "Unselect:item 02", "Select:item 03", "Unselect:item 03",
                   "Select:item 04", "Unselect:item 04", "Select:item 06"}));
  Ev.Log.clear();
  Ev.AllowChange = false;
  ClickAt(50, RowY(1));
  Keys({VK_HOME});
  EXPECT_EQ(SelectedRows(), (std::vector<int>{6}));
  EXPECT_EQ(LV->ItemFocused()->Index(), 0); // the focus moves; the selection was refused
  EXPECT_EQ(Ev.Log, Lines{});
  Ev.AllowChange = true;
  // Switching MultiSelect off keeps one selected item.
  LV->SetMultiSelect(true);
  LV->Items()->Item(2)->SetSelected(true);
  LV->Items()->Item(6)->SetFocused(true);
  // Rows 2 and 6 are both selected here. The focused row 6 is the one kept, not the first selected
  // row.
  LV->SetMultiSelect(false);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{6}));
}

TEST_F(ListViewTest, CheckBoxesToggleByClickSpaceAndCode) {
  LV->SetCheckboxes(true);
  LV->SetOnChange(MakeEvent<&TLVEvents::Change>(&Ev));
  // X 5 is within the box, which spans 2 to 18. The click also selects the row, hence the further
  // state entries for row 2 in the log.
  ClickAt(5, RowY(2)); // on the box
  EXPECT_TRUE(LV->Items()->Item(2)->Checked());
  ClickAt(50, RowY(3)); // on the label: selects only
  EXPECT_FALSE(LV->Items()->Item(3)->Checked());
  // Space acts on the focused row, which the click before has made row 3.
  Keys({VK_SPACE});
  EXPECT_TRUE(LV->Items()->Item(3)->Checked());
  Keys({VK_SPACE});
  EXPECT_FALSE(LV->Items()->Item(3)->Checked());
  Ev.AllowChange = false;
  // Checking in code asks OnChanging as well, so a refused check leaves the box empty.
  LV->Items()->Item(0)->SetChecked(true);
  EXPECT_FALSE(LV->Items()->Item(0)->Checked());
  Ev.AllowChange = true;
  LV->Items()->Item(0)->SetChecked(true);
  EXPECT_TRUE(LV->Items()->Item(0)->Checked());
  // Row 3 is selected and toggled several times; its entries are left out so that the expected
  // list stays short and tells about rows 2 and 0 only.
  Lines checks;
  for (const std::string& l : Ev.Log)
    if (l.rfind("Change:", 0) == 0 && l.find("item 03") == std::string::npos) checks.push_back(l);
  // Row 2: checked, selected, unselected by the click on row 3; row 0: checked in code.
  EXPECT_EQ(checks, (Lines{"Change:item 02:state", "Change:item 02:state", "Change:item 02:state",
                           "Change:item 00:state"}));
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, LabelEditingAcceptsRefusesAndCancels) {
  LV->SetOnEditing(MakeEvent<&TLVEvents::Editing>(&Ev));
  LV->SetOnEdited(MakeEvent<&TLVEvents::Edited>(&Ev));
  // The second control gives the focus somewhere to go. At y 170 it is clear of the list, which
  // ends at 160.
  auto* other = Add<TEdit>(F, "Other", Bounds(10, 170, 100, 21));
  // Each case is one edit of row 1: the answers the handlers give, the way the edit ends, and the
  // caption and events expected after it. Ending with Esc logs no Edited entry, and a refusal in
  // OnEditing means that no editor opens.
  struct Case {
    const char* Name;
    bool AllowEdit;
    std::string Replace;
    bool Abort;
    int EndKey; // VK_RETURN, VK_ESCAPE or 0: the focus leaves
    std::string Caption;
    Lines Log;
  } cases[] = {
      {"Enter accepts",
       true,
       "",
       false,
       VK_RETURN,
       "new",
       {"Editing:item 01", "Edited:item 01->new"}},
      {"leaving accepts", true, "", false, 0, "new", {"Editing:item 01", "Edited:item 01->new"}},
      {"OnEdited changes the text",
       true,
       "other",
       false,
       VK_RETURN,
       "other",
       {"Editing:item 01", "Edited:item 01->new"}},
      {"OnEdited refuses by Abort",
       true,
       "",
       true,
       VK_RETURN,
       "item 01",
       {"Editing:item 01", "Edited:item 01->new"}},
      {"Esc cancels", true, "", false, VK_ESCAPE, "item 01", {"Editing:item 01"}},
      {"OnEditing refuses", false, "", false, VK_RETURN, "item 01", {"Editing:item 01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Puts back the caption an earlier case may have changed, so that each case starts from "item
    // 01".
    LV->Items()->Item(1)->SetCaption("item 01");
    Ev.AllowEdit = c.AllowEdit;
    Ev.EditedReplace = c.Replace;
    Ev.EditedAbort = c.Abort;
    ClickAt(50, RowY(1));
    // The click gives the list the focus and makes row 1 current, but it may also log a selection.
    // Clearing after it leaves only the edit events.
    Ev.Log.clear();
    Keys({VK_F2});
    if (c.AllowEdit) {
      ASSERT_NE(LV->EditControl(), nullptr);
      EXPECT_EQ(LV->EditControl()->Text(), "item 01");
      EXPECT_TRUE(LV->EditControl()->Focused());
      // The editor covers the label rectangle of row 1: 18 + 16 = 34 down to 50, and from x 2 to
      // the end of the first column.
      EXPECT_EQ(LV->EditControl()->BoundsRect(), TRect(2, 34, 100, 50));
      InjectText("new"); // replaces the selected caption
      Pump();
      if (c.EndKey) {
        Keys({c.EndKey});
      } else {
        other->SetFocus();
        Pump();
      }
    }
    // However the edit ended, and also when it was refused, no editor may be left behind.
    EXPECT_EQ(LV->EditControl(), nullptr);
    EXPECT_EQ(LV->Items()->Item(1)->Caption(), c.Caption);
    EXPECT_EQ(Ev.Log, c.Log);
    if (c.EndKey == VK_RETURN && c.AllowEdit) {
      // After Enter the focus must go back to the list, or keys typed next would not reach it. The
      // case that leaves by focus is not checked here, since the focus is meant to be elsewhere.
      EXPECT_TRUE(LV->Focused());
    }
  }
  // ReadOnly: no editing at all.
  LV->SetReadOnly(true);
  Ev.Log.clear();
  // ReadOnly is tested before OnEditing is asked, so the call returns false and logs nothing.
  EXPECT_FALSE(LV->Items()->Item(1)->EditCaption());
  EXPECT_EQ(Ev.Log, Lines{});
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, OwnerDataRowsComeFromOnData) {
  // Switching to owner data drops the twenty stored items. From then on the count is set by number
  // and the handler fills in a row when it is needed.
  LV->SetOwnerData(true);
  EXPECT_EQ(LV->Items()->Count(), 0);
  LV->SetOnData(MakeEvent<&TLVEvents::Data>(&Ev));
  LV->SetOnChange(MakeEvent<&TLVEvents::Change>(&Ev));
  LV->Items()->SetCount(100000);
  EXPECT_EQ(LV->Items()->Item(99999)->Caption(), "row 99999");
  EXPECT_EQ(LV->Items()->Item(99999)->SubItems()->Strings(0), "sub 99999");
  EXPECT_EQ(LV->Items()->Item(7)->SubItems()->Count(), 1); // refilled, not appended
  // Painting asks only for the 8 rows shown.
  Ev.DataCalls = 0;
  LV->Repaint();
  // At least one call for each of the 8 rows and at most two. The range lets painting ask twice
  // for a row but fails if it touches rows out of view.
  EXPECT_GE(Ev.DataCalls, 8);
  EXPECT_LE(Ev.DataCalls, 8 * 2);
  // Filling is no change: no OnChange from OnData's setters.
  EXPECT_EQ(Ev.Log, Lines{});
  ClickAt(50, RowY(2));
  EXPECT_EQ(LV->Selected()->Caption(), "row 2");
  EXPECT_EQ(Ev.Log, (Lines{"Change:row 2:state", "Select:row 2"}));
  Keys({VK_END});
  EXPECT_EQ(LV->ItemFocused()->Index(), 99999);
  // The last row sits at the bottom of 8, so the top one is 99992.
  EXPECT_EQ(LV->TopItem()->Index(), 99999 - 8 + 1);
  EXPECT_EQ(LV->SelCount(), 1);
  // The search runs over the virtual rows too and matches the whole caption, so "row 42420" would
  // not do.
  EXPECT_EQ(LV->FindCaption(0, "row 4242", false, true, false)->Index(), 4242);
  // Shrinking drops the selection beyond the new end.
  LV->Items()->SetCount(50);
  // The selected and focused row was 99999, which no longer exists among 50.
  EXPECT_EQ(LV->SelCount(), 0);
  EXPECT_EQ(LV->ItemFocused(), nullptr);
  EXPECT_THROW(LV->Items()->Add(), EInvalidOperation);
  // The refused count must leave the old one in place, which the check for 50 below confirms.
  EXPECT_THROW(LV->Items()->SetCount(-1), EListError);
  EXPECT_EQ(LV->Items()->Count(), 50);
  LV->SetOwnerData(false);
  // A count can be set only for owner data; a list that stores its items refuses it.
  EXPECT_THROW(LV->Items()->SetCount(5), EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Clearing Default tells the list to leave out its own drawing of that part. The handlers switch
// it off at three levels: the whole control when WholeControl is set, row 1, and the sub-item of
// row 0.
struct TDrawProbe : TObject {
  bool WholeControl = false;
  void Draw(TCustomListView* Sender, const TRect& R, bool& Default) {
    if (!WholeControl) return;
    Sender->Canvas()->Brush()->SetColor(clLime);
    Sender->Canvas()->FillRect(R);
    Default = false;
  }
  void Item(TCustomListView* Sender, TListItem* I, TCustomDrawState, bool& Default) {
    if (I->Index() == 1) {
      Sender->Canvas()->Brush()->SetColor(clRed);
      Sender->Canvas()->FillRect(I->DisplayRect(drBounds));
      Default = false;
    } else {
      // Default stays on here, so the list draws these rows itself, and the font colour set now is
      // the one its text appears in.
      Sender->Canvas()->Font()->SetColor(clBlue);
    }
  }
  void SubItem(TCustomListView*, TListItem* I, int SubItem, TCustomDrawState, bool& Default) {
    if (I->Index() == 0 && SubItem == 1) Default = false;
  }
};
} // namespace

TEST_F(ListViewTest, CustomDrawWithoutDefaultDrawingLeavesTheHandlersPixels) {
  TDrawProbe probe;
  LV->SetOnCustomDraw(MakeEvent<&TDrawProbe::Draw>(&probe));
  LV->SetOnCustomDrawItem(MakeEvent<&TDrawProbe::Item>(&probe));
  LV->SetOnCustomDrawSubItem(MakeEvent<&TDrawProbe::SubItem>(&probe));
  LV->Repaint();
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
  TPoint origin = LV->ClientToScreen(Point(0, 0));
  // The pixels are those of the form's window, which stands at 20, 20 on the screen, so its
  // position is taken off the list's screen point.
  origin.X -= 20;
  origin.Y -= 20;
  // Counts pixels of one colour in a rectangle given in the list's client coordinates. The mask
  // drops the top byte, so only red, green and blue are compared, with red highest: 0xFF0000 is
  // red.
  auto count = [&](TRect R, uint32_t Colour) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if ((px[size_t((origin.Y + y) * w + origin.X + x)] & 0xFFFFFF) == Colour) ++n;
    return n;
  };
  TRect row1 = LV->Items()->Item(1)->DisplayRect(drBounds);
  // The count must equal the whole area, so a single pixel of text or selection drawn over the
  // fill would fail.
  EXPECT_EQ(count(row1, 0xFF0000), row1.Width() * row1.Height()); // red, nothing drawn over it
  EXPECT_GT(count(LV->Items()->Item(0)->DisplayRect(drLabel), 0x0000FF), 0); // blue caption
  EXPECT_GT(count(TRect(100, RowY(2) - 8, 180, RowY(2) + 8), 0x0000FF), 0);  // blue sub-item
  // Neither blue nor black may appear there, so the text was left out in both the handler's colour
  // and the usual one.
  EXPECT_EQ(count(TRect(100, 18, 180, 34), 0x0000FF), 0); // row 0's sub-item was skipped
  EXPECT_EQ(count(TRect(100, 18, 180, 34), 0x000000), 0);

  probe.WholeControl = true;
  LV->Repaint();
  px = WindowPixels(F->Handle(), &w, &h);
  // From the header's lower edge to the bottom of the client area.
  TRect rows(0, 18, 180, 146);
  EXPECT_EQ(count(rows, 0x00FF00), rows.Width() * rows.Height());
  EXPECT_EQ(count(TRect(0, 0, 180, 18), 0x00FF00), 0); // the header is drawn still
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, ItemsReportInsertionAndDeletionAndAreFound) {
  LV->SetOnDeletion(MakeEvent<&TLVEvents::Deletion>(&Ev));
  LV->SetOnInsert(MakeEvent<&TLVEvents::Insert>(&Ev));
  // Only the addresses serve as keys for FindData; the values are not read.
  int payload[3];
  LV->Items()->Item(4)->SetData(&payload[0]);
  LV->Items()->Item(9)->SetData(&payload[1]);
  LV->Items()->Item(5)->SetFocused(true);
  TListItem* inserted = LV->Items()->Insert(2);
  inserted->SetCaption("new");
  LV->Items()->Item(0)->Delete();
  // After the insertion at 2 and the deletion of row 0 the list runs 01, new, 02, 03, so index 3
  // is "item 03". The count ends at 20 + 1 - 2 = 19.
  delete LV->Items()->Item(3); // an item freed directly leaves its list
  EXPECT_EQ(Ev.Log, (Lines{"Insert:2", "Deletion:item 00", "Deletion:item 03"}));
  EXPECT_EQ(LV->Items()->Count(), 19);
  EXPECT_EQ(inserted->Index(), 1);
  // The focus stays on the same item although its index went from 5 to 4.
  EXPECT_EQ(LV->ItemFocused()->Caption(), "item 05");
  EXPECT_THROW(LV->Items()->Item(19), EListError);
  EXPECT_THROW(LV->Items()->Insert(-1), EListError);

  // From "item 04" on, each item now stands one place before its number, so "item 10" is at index
  // 9. Starting there, the exclusive search skips it and finds no other. From index 12, "item 01"
  // at index 0 can be reached only by wrapping round.
  struct Find {
    const char* Name;
    int Start;
    const char* Text;
    bool Partial, Inclusive, Wrap;
    const char* Expected; // caption; "-" none
  } finds[] = {
      // Turkish casing: "I" is the capital of dotless "ı", so the test leaves the i small.
      {"exact, any case", 0, "iTEM 07", false, true, false, "item 07"},
      {"prefix", 0, "item 1", true, true, false, "item 10"},
      {"exclusive start skips itself", 9, "item 10", false, false, false, "-"},
      {"inclusive start", 9, "item 10", false, true, false, "item 10"},
      {"wraps round", 12, "item 01", false, true, true, "item 01"},
      {"no wrap", 12, "item 01", false, true, false, "-"},
      {"nothing", 0, "zz", true, true, true, "-"},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(TLVEvents::Cap(LV->FindCaption(f.Start, f.Text, f.Partial, f.Inclusive, f.Wrap)),
              f.Expected);
  }
  EXPECT_EQ(TLVEvents::Cap(LV->FindData(0, &payload[1], true, false)), "item 09");
  // Starts at 15, past "item 04" at index 3, so only wrapping finds it.
  EXPECT_EQ(TLVEvents::Cap(LV->FindData(15, &payload[0], true, true)), "item 04");
  EXPECT_EQ(LV->FindData(0, &payload[2], true, true), nullptr);

  LV->SetMultiSelect(true);
  for (int r : {2, 6, 11}) LV->Items()->Item(r)->SetSelected(true);
  // The search starts after the given item and returns the nearest one that has all the states
  // asked for; from row 2 the next selected row is 6, not 2 itself. An empty set of states accepts
  // any item, and a report row has no neighbour to its left.
  struct Next {
    const char* Name;
    int Start; // -1: from nothing
    TSearchDirection Dir;
    TItemStates States;
    int Expected;
  } nexts[] = {
      {"next selected from nothing", -1, sdAll, {isSelected}, 2},
      {"next selected", 2, sdAll, {isSelected}, 6},
      {"last selected has none after", 11, sdAll, {isSelected}, -1},
      {"selected above", 11, sdAbove, {isSelected}, 6},
      {"any item below", 4, sdBelow, {}, 5},
      {"the focused one", -1, sdAll, {isFocused}, LV->ItemFocused()->Index()},
      {"left of a report row", 4, sdLeft, {}, -1},
  };
  for (const Next& n : nexts) {
    SCOPED_TRACE(n.Name);
    TListItem* s = n.Start >= 0 ? LV->Items()->Item(n.Start) : nullptr;
    TListItem* r = LV->GetNextItem(s, n.Dir, n.States);
    EXPECT_EQ(r ? r->Index() : -1, n.Expected);
  }
  // A handler that deletes the item it is told about changes nothing more.
  Ev.Log.clear();
  // The handler now calls Delete on an item that is already being deleted. One log entry and one
  // item less, 18 instead of 19, show that the inner call has no effect of its own.
  Ev.DeleteAgain = true;
  LV->Items()->Item(0)->Delete();
  Ev.DeleteAgain = false;
  EXPECT_EQ(Ev.Log, (Lines{"Deletion:item 01"}));
  EXPECT_EQ(LV->Items()->Count(), 18);
  EXPECT_EQ(LV->Items()->Item(0)->Caption(), "new");
  // Clearing tells about every item.
  Ev.Log.clear();
  LV->Items()->Clear();
  EXPECT_EQ(Ev.Log.size(), 18u);
  EXPECT_EQ(LV->SelCount(), 0);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, ListViewAndItsColumnsComeFromAStoredDescription) {
  const char* text =
      "object F: TForm\n"
      "  object Stored: TListView\n"
      "    Left = 4\n"
      "    Top = 4\n"
      "    Width = 200\n"
      "    Height = 100\n"
      "    Columns = <\n"
      "      item\n"
      "        Caption = 'Name'\n"
      "        Width = 120\n"
      "      end\n"
      "      item\n"
      "        Alignment = taRightJustify\n"
      "        Caption = 'Value'\n"
      "        MinWidth = 30\n"
      "        Tag = 7\n"
      "      end>\n"
      "    MultiSelect = True\n"
      "    RowSelect = True\n"
      "    ReadOnly = True\n"
      "    ViewStyle = vsReport\n"
      "  end\n"
      "end\n";
  TForm* form = MakeForm(0, 0, 240, 140);
  // The name matches the root object in the text, and the reader fills this existing form instead
  // of making one.
  form->SetName("F");
  TStringStream in(ObjectTextToBinary(text));
  ReadComponent(&in, form);
  auto* lv = dynamic_cast<TListView*>(form->FindComponent("Stored"));
  // FindComponent gives null if nothing of that name was read, and the cast gives null for another
  // type. The test stops here rather than use a null pointer.
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(lv->ViewStyle(), vsReport);
  EXPECT_TRUE(lv->MultiSelect());
  EXPECT_TRUE(lv->RowSelect());
  EXPECT_TRUE(lv->ReadOnly());
  ASSERT_EQ(lv->Columns()->Count(), 2);
  EXPECT_EQ(lv->Column(0)->Caption(), "Name");
  EXPECT_EQ(lv->Column(0)->Width(), 120);
  EXPECT_EQ(lv->Column(1)->Alignment(), taRightJustify);
  EXPECT_EQ(lv->Column(1)->MinWidth(), 30);
  // The text gives this column no width, so it keeps the default of 50, which is above its minimum
  // of 30.
  EXPECT_EQ(lv->Column(1)->Width(), 50);
  EXPECT_EQ(lv->Column(1)->Tag(), 7);

  // Written back and read again, the same list view comes out.
  lv->Column(0)->SetWidth(77);
  lv->SetSortType(stText);
  TStringStream out;
  WriteComponentText(&out, form);
  std::string written = out.DataString();
  EXPECT_NE(written.find("ViewStyle = vsReport"), std::string::npos) << written;
  EXPECT_EQ(written.find("ShowColumnHeaders"), std::string::npos) << written; // the default
  // A second, empty form is used, so whatever is found on it can only have come from the written
  // text.
  TForm* again = MakeForm(0, 0, 240, 140);
  again->SetName("F");
  TStringStream back(written);
  ReadComponentText(&back, again);
  auto* lv2 = dynamic_cast<TListView*>(again->FindComponent("Stored"));
  ASSERT_NE(lv2, nullptr);
  ASSERT_EQ(lv2->Columns()->Count(), 2);
  EXPECT_EQ(lv2->Column(0)->Width(), 77);
  EXPECT_EQ(lv2->Column(1)->Caption(), "Value");
  EXPECT_EQ(lv2->Column(1)->Alignment(), taRightJustify);
  EXPECT_EQ(lv2->SortType(), stText);
  EXPECT_TRUE(lv2->ReadOnly());
}

// ---------------------------------------------------------------------------------------------
TEST_F(ListViewTest, ReportPictureMatchesItsGoldenFile) {
  // Puts the states into one picture: grid lines, a checked row 1, selected rows 2 and 3, and the
  // focus on row 3.
  LV->SetCheckboxes(true);
  LV->SetGridLines(true);
  LV->SetRowSelect(true);
  LV->SetMultiSelect(true);
  LV->Items()->Item(1)->SetChecked(true);
  LV->Items()->Item(2)->SetSelected(true);
  LV->Items()->Item(3)->SetSelected(true);
  // Selected rows are highlighted only while the list has the focus, as HideSelection is on by
  // default. Without this call the picture would lack the highlight.
  LV->SetFocus();
  LV->Items()->Item(3)->SetFocused(true);
  Pump();
  // The fixed-metric font draws boxes, so the picture is exact but for rounding of edges:
  // at most 0.2% of the pixels may differ by more than 10%.
  ExpectWindowMatchesGolden(F->Handle(), "listview.png", 0.002);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Notes which rows are drawn in the hot state. It collects over all repaints, so tests clear it
// just before the repaint they want to look at.
struct THotProbe : TObject {
  std::vector<int> Hot;
  void Item(TCustomListView*, TListItem* I, TCustomDrawState State, bool&) {
    if (State.Contains(cdsHot)) Hot.push_back(I->Index());
  }
};
} // namespace

TEST_F(ListViewTest, PointerHotTracksAndDoubleClicksReport) {
  THotProbe probe;
  LV->SetOnCustomDrawItem(MakeEvent<&THotProbe::Item>(&probe));
  Rec.Hook(LV);
  TPoint p = At(LV, 50, RowY(3));
  InjectMouse(p.X, p.Y, TInjectMouse::Move);
  Pump();
  LV->Repaint();
  EXPECT_EQ(probe.Hot, std::vector<int>{}); // HotTrack off
  LV->SetHotTrack(true);
  // One pixel further down is still row 3, but it makes this a real move, which the list needs to
  // find the hot row now that tracking is on.
  InjectMouse(p.X, p.Y + 1, TInjectMouse::Move);
  Pump();
  probe.Hot.clear();
  LV->Repaint();
  EXPECT_EQ(probe.Hot, std::vector<int>{3});
  // Leaving the control for the form around it ends the hot row.
  TPoint out = At(F, 2, 2);
  InjectMouse(out.X, out.Y, TInjectMouse::Move);
  Pump();
  probe.Hot.clear();
  LV->Repaint();
  EXPECT_EQ(probe.Hot, std::vector<int>{});

  Rec.Log.clear();
  TPoint q = At(LV, 50, RowY(4));
  InjectMouse(q.X, q.Y, TInjectMouse::Click);
  InjectMouse(q.X, q.Y, TInjectMouse::Click);
  Pump();
  // Click comes before Up. The second press reports DblClick and a double Down, and no second
  // Click follows it.
  EXPECT_EQ(Rec.Log, (Lines{"LV:Enter", "LV:Down", "LV:Click", "LV:Up", "LV:DblClick",
                            "LV:Down(double)", "LV:Up"}));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4}));
}

// A program that replaces the list view's window procedure sees label editing begin and end.
namespace {
// Stands in for the list's window procedure and notes the label-edit notifications among the
// messages that pass. A null text at the end marks a cancelled edit. Every message must go on to
// Old, or the list would stop handling its own.
struct TSubclass : TObject {
  TWndMethod Old;
  Lines Log;
  void Proc(TMessage& M) {
    if (M.Msg == CN_NOTIFY) {
      auto* info = reinterpret_cast<const NMLVDISPINFO*>(M.LParam);
      std::string text = info->item.pszText ? info->item.pszText : "(null)";
      if (info->hdr.code == LVN_BEGINLABELEDIT)
        Log.push_back("begin " + std::to_string(info->item.iItem) + " " + text);
      if (info->hdr.code == LVN_ENDLABELEDIT)
        Log.push_back("end " + std::to_string(info->item.iItem) + " " + text);
    }
    Old(M);
  }
};
} // namespace

TEST_F(ListViewTest, LabelEditingPassesThroughTheWindowProcedure) {
  TSubclass sub;
  // The old procedure has to be saved before it is replaced, because Proc passes each message on
  // to it.
  sub.Old = LV->WindowProc();
  LV->SetWindowProc(MakeEvent<&TSubclass::Proc>(&sub));
  ClickAt(50, RowY(2));
  ASSERT_TRUE(LV->Items()->Item(2)->EditCaption());
  InjectText("abc");
  Keys({VK_RETURN});
  ASSERT_TRUE(LV->Items()->Item(2)->EditCaption());
  Keys({VK_ESCAPE});
  // Put back before the local object goes out of scope, since the list still receives messages
  // until teardown.
  LV->SetWindowProc(sub.Old);
  // The second edit begins with "abc", the caption the first one left, and its cancelling ends
  // with no text.
  EXPECT_EQ(sub.Log, (Lines{"begin 2 item 02", "end 2 abc", "begin 2 abc", "end 2 (null)"}));
  EXPECT_EQ(LV->Items()->Item(2)->Caption(), "abc");
}

TEST_F(ListViewTest, ChangesAreAnnouncedByKindAndMayBeRefused) {
  LV->SetOnChange(MakeEvent<&TLVEvents::Change>(&Ev));
  TListItem* it = LV->Items()->Item(0);
  // The cases run in order on one item, and each starts from what the last one left: the caption
  // "x", then image 3, then selected. A refused change must leave all three as they were.
  // "Change:x:text" shows that OnChange comes after the new caption is in place.
  struct Case {
    const char* Name;
    bool Allow;
    void (*Apply)(TListItem*);
    Lines Log;
    const char* Caption;
    int Image;
    bool Selected;
  } cases[] = {
      {"text", true, [](TListItem* I) { I->SetCaption("x"); }, {"Change:x:text"}, "x", -1, false},
      {"image", true, [](TListItem* I) { I->SetImageIndex(3); }, {"Change:x:image"}, "x", 3, false},
      {"state",
       true,
       [](TListItem* I) { I->SetSelected(true); },
       {"Change:x:state", "Select:x"},
       "x",
       3,
       true},
      {"text refused", false, [](TListItem* I) { I->SetCaption("y"); }, {}, "x", 3, true},
      {"image refused", false, [](TListItem* I) { I->SetImageIndex(4); }, {}, "x", 3, true},
      {"state refused", false, [](TListItem* I) { I->SetSelected(false); }, {}, "x", 3, true},
      {"same text is no change", true, [](TListItem* I) { I->SetCaption("x"); }, {}, "x", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ev.Log.clear();
    Ev.AllowChange = c.Allow;
    c.Apply(it);
    EXPECT_EQ(Ev.Log, c.Log);
    EXPECT_EQ(it->Caption(), c.Caption);
    EXPECT_EQ(it->ImageIndex(), c.Image);
    EXPECT_EQ(it->Selected(), c.Selected);
  }
}

TEST_F(ListViewTest, DraggingTheThumbReachesRowsPastSixteenBits) {
  LV->SetOwnerData(true);
  TLVEvents data;
  LV->SetOnData(MakeEvent<&TLVEvents::Data>(&data));
  // More rows than 16 bits can count. A scroll message carries only 16 bits of the thumb's
  // position, so the list has to get the full position in another way.
  LV->Items()->SetCount(200000);
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(LV->Handle(), OBJID_VSCROLL, &bar));
  int x = (bar.rcScrollBar.Left + bar.rcScrollBar.Right) / 2;
  // The thumb's edges are measured from the top of the bar, so the bar's own top is added to get a
  // screen position in the middle of the thumb.
  int grab = bar.rcScrollBar.Top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  int drop = bar.rcScrollBar.Top + (bar.rcScrollBar.Height() * 3) / 4;
  InjectMouse(x, grab, TInjectMouse::Down);
  InjectMouse(x, drop, TInjectMouse::Move);
  Pump();
  int during = LV->TopItem()->Index();
  // Three quarters down the bar is far beyond row 100000. A position cut to 16 bits could not pass
  // 65535, so the limit tells the two apart.
  EXPECT_GT(during, 100000); // the rows follow the thumb
  InjectMouse(x, drop, TInjectMouse::Up);
  Pump();
  // Letting go must not scroll again, for instance to a shortened position.
  EXPECT_EQ(LV->TopItem()->Index(), during); // and stay where it was let go
}

// Rows drag with DragMode dmAutomatic: dropping on the list itself tells the row under the
// pointer, as the move-by-drag of a list needs; the header still sizes its columns.
namespace {
// Accepts a drag only from the list to itself, then logs the first selected row and the row under
// the drop point.
struct TDropProbe : TObject {
  Lines Log;
  void Over(TObject* Sender, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = Source == Sender;
  }
  void Drop(TObject* Sender, TObject*, int X, int Y) {
    auto* lv = static_cast<TListView*>(Sender);
    TListItem* target = lv->GetItemAt(X, Y);
    Log.push_back("drop " + lv->Selected()->Caption() + " on " + TLVEvents::Cap(target));
  }
};
} // namespace

TEST_F(ListViewTest, RowsDragAndDropOntoTheListItself) {
  TDropProbe probe;
  LV->SetDragMode(dmAutomatic);
  LV->SetOnDragOver(MakeEvent<&TDropProbe::Over>(&probe));
  LV->SetOnDragDrop(MakeEvent<&TDropProbe::Drop>(&probe));
  TPoint a = At(LV, 50, RowY(2)), b = At(LV, 60, RowY(5));
  InjectMouse(a.X, a.Y, TInjectMouse::Down);
  // The pointer moves a little first and then on to row 5, as a hand would, so the drag begins
  // near the pressed row.
  InjectMouse(a.X + 3, a.Y + 3, TInjectMouse::Move);
  InjectMouse(b.X, b.Y, TInjectMouse::Move);
  InjectMouse(b.X, b.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  EXPECT_EQ(probe.Log, (Lines{"drop item 02 on item 05"}));
  EXPECT_FALSE(LV->Dragging());
  // A press on a header divider sizes the column and drags nothing.
  TPoint d = At(LV, 101, 9), e = At(LV, 140, 9);
  InjectMouse(d.X, d.Y, TInjectMouse::Down);
  InjectMouse(e.X, e.Y, TInjectMouse::Move);
  InjectMouse(e.X, e.Y, TInjectMouse::Up);
  Pump();
  // Grabbed at 101 and dropped at 140, the divider moves 39 pixels: 100 + 39. The drop log stays
  // at one entry, so no row drag was started.
  EXPECT_EQ(LV->Column(0)->Width(), 139);
  EXPECT_EQ(probe.Log.size(), 1u);
}

// A selection of several rows drags whole from a press on any of them; a press and release
// without a drag then selects that row alone.
TEST_F(ListViewTest, APressOnASelectionOfSeveralKeepsItForTheDrag) {
  TDropProbe probe;
  LV->SetMultiSelect(true);
  LV->SetDragMode(dmAutomatic);
  LV->SetOnDragOver(MakeEvent<&TDropProbe::Over>(&probe));
  LV->SetOnDragDrop(MakeEvent<&TDropProbe::Drop>(&probe));
  ClickAt(50, RowY(1));
  ClickWith(VK_SHIFT, 50, RowY(3));
  ASSERT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
  TPoint a = At(LV, 50, RowY(2)), b = At(LV, 60, RowY(6));
  InjectMouse(a.X, a.Y, TInjectMouse::Down);
  Pump();
  // Row 2 is pressed but the other rows stay selected, because at this point the press may still
  // become a drag.
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
  InjectMouse(a.X + 4, a.Y + 4, TInjectMouse::Move);
  InjectMouse(b.X, b.Y, TInjectMouse::Move);
  InjectMouse(b.X, b.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  // The log names item 01, as Selected is the first of the selected rows and not the pressed row
  // 2, which took the focus.
  EXPECT_EQ(probe.Log, (Lines{"drop item 01 on item 06"}));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(LV->ItemFocused()->Index(), 2);
  // No drag: the release selects the pressed row alone.
  ClickAt(50, RowY(3));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
}

TEST_F(ListViewTest, AnUnfocusedSelectionShowsOnlyWithoutHideSelection) {
  LV->Items()->Item(1)->SetSelected(true);
  auto* other = Add<TEdit>(F, "Other", Bounds(10, 170, 100, 21));
  other->SetFocus();
  Pump();
  // Repaints and compares one pixel in the label of row 1 with a colour. The 20 taken off is the
  // form's position on the screen.
  auto highlighted = [&](TColor Colour) {
    LV->Repaint();
    int w = 0, h = 0;
    std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    TPoint o = LV->ClientToScreen(Point(0, 0));
    TRect label = LV->Items()->Item(1)->DisplayRect(drLabel);
    // The pixel just inside the label's left edge, above the text.
    uint32_t p = px[size_t((o.Y - 20 + label.Top + 1) * w + o.X - 20 + label.Left + 1)] & 0xFFFFFF;
    COLORREF c = ColorToRGB(Colour);
    // COLORREF keeps red in the lowest byte while the pixels have it in the highest of the three,
    // so the colour is put together in their order first.
    return p == ((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
  };
  // While another control has the focus and HideSelection is on, the row shows neither the grey
  // nor the highlight colour.
  EXPECT_FALSE(highlighted(clBtnFace));
  EXPECT_FALSE(highlighted(clHighlight));
  LV->SetHideSelection(false);
  EXPECT_TRUE(highlighted(clBtnFace));
  LV->SetFocus();
  Pump();
  EXPECT_TRUE(highlighted(clHighlight));
}

TEST_F(ListViewTest, AChildPanelFillsAnEmptyList) {
  LV->Items()->Clear();
  LV->SetViewStyle(vsList);
  LV->SetEnabled(false);
  // The form owns the panel and so frees it; the list is only its parent, which makes alClient
  // fill the list's client area.
  auto* p = new TPanel(F);
  p->SetParent(LV);
  p->SetAlign(alClient);
  Pump();
  EXPECT_EQ(p->BoundsRect(), LV->ClientRect());
  // The full 260 by 150 less the edge. With the rows of the fixture still there, the vertical bar
  // would take 16 pixels of the width in report style.
  EXPECT_EQ(LV->ClientRect(), TRect(0, 0, 256, 146)); // no scroll bars without items
}
