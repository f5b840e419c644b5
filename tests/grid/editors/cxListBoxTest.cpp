// The list box: its defaults, the height snapped to whole rows, the binding both ways (a bound
// value selects its item, the selection is stored as text, leaving posts), the binding's veto
// over keys, characters and clicks, owner drawing through the relays, and the list-box messages
// answered for the inner list.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "grid/data/cxDataUtils.h"
#include "grid/editors/cxListBox.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A binding over one field value held here: what a data-aware list box sees of its field.
class TFieldBinding : public TcxDataBinding {
  DECLARE_CLASS(TFieldBinding, TcxDataBinding)
public:
  using FactoryArg = TComponent;
  explicit TFieldBinding(TComponent* AControl) : TcxDataBinding(AControl) {}
  // Null selects no item, so the list starts without a selection until a test sends a value
  // through FieldChanged.
  Variant Field = Variant::MakeNull();
  bool Readable = true, Modifiable = true, FailPost = false;
  // Posts counts attempts, including those that throw, while Stored below grows only when a value
  // really reaches the field.
  int Discards = 0, Posts = 0;
  std::vector<std::string> Stored;

  Variant GetStoredValue(TcxEditValueKind, bool) override { return Field; }
  bool CanReadValue() override { return Readable; }
  bool CanModifyValue() override { return Modifiable; }
  void DiscardChanges() override { ++Discards; }
  // Keeps the text of every write in order, so a test that compares the whole vector also catches
  // an extra or repeated write.
  void SetStoredValue(TcxEditValueKind, const Variant& Value) override {
    Stored.push_back(VarToStr(Value).c_str());
    Field = Value;
  }
  // The count goes up before the throw, so a refused post is still counted. On success
  // DoUpdateData makes the list hand over its selection, which comes back through SetStoredValue.
  void PostValue() override {
    ++Posts;
    if (FailPost) throw std::runtime_error("the field refuses the value");
    DoUpdateData();
  }
  // The field changed outside the list (another record, another user).
  void FieldChanged(const Variant& Value) {
    // The value must be in place before DoDataChange, because the list answers that notification
    // by reading the field back through GetStoredValue.
    Field = Value;
    DoDataChange();
  }
};
IMPLEMENT_CLASS_FACTORY(TFieldBinding, TcxDataBinding)

class TBoundListBox : public TcxListBox {
  DECLARE_CLASS(TBoundListBox, TcxListBox)
public:
  using FactoryArg = TComponent;
  // The base constructor gets the binding as a class and creates the object itself. The cast in
  // Field() relies on this: it is valid only because the class named here is TFieldBinding.
  explicit TBoundListBox(TComponent* AOwner)
      : TcxListBox(AOwner, TcxCustomDataBindingClass::Of<TFieldBinding>()) {}
  TFieldBinding* Field() const { return static_cast<TFieldBinding*>(DataBinding()); }
};
IMPLEMENT_CLASS_FACTORY(TBoundListBox, TcxListBox)

// The row heights an OnMeasureItem gives, and the draw calls a relay made.
struct TRows : TObject {
  std::vector<int> Heights;
  std::vector<std::string> Drawn;
  // An index past the end of Heights leaves Height untouched, so the row keeps the default the
  // caller passed in.
  void Measure(TcxListBox*, int AIndex, int& Height) {
    if (AIndex < int(Heights.size())) Height = Heights[size_t(AIndex)];
  }
  void Draw(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex, TRect ARect, TOwnerDrawState) {
    // The entry names the control that was passed as sender, and a null canvas adds a suffix.
    // Comparing with "Box:0" therefore checks the sender, the row and the presence of a canvas at
    // once.
    Drawn.push_back(std::string(AControl->Name().c_str()) + ":" + std::to_string(AIndex) +
                    (ACanvas ? "" : " without canvas"));
    (void)ARect;
  }
};

class ListBoxTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 300, 260);
    Box = Add<TBoundListBox>(F, "Box", Bounds(10, 10, 150, 120));
    Other = Add<TcxListBox>(F, "Other", Bounds(170, 10, 100, 60));
    for (const char* s : {"Apple", "Apricot", "Banana", "Cherry", "Damson", "Elder"})
      Box->Items()->Add(s);
    F->Show();
    Pump();
  }
  // Top and bottom border together. The tests reckon in rows and add this sum, so their numbers
  // hold whatever the frame's thickness.
  int Border() {
    TRect m;
    Box->GetBorderExtent(m);
    return m.Top + m.Bottom;
  }
  // A left click on row AIndex of the inner list box, as the window receives it.
  void ClickRow(int AIndex) {
    // ItemRect is in the inner list's client coordinates, which is also what the mouse messages
    // carry. The point lies 5 pixels in from the left and halfway down the row, so the row must be
    // scrolled into view.
    TRect r = Box->InnerListBox()->ItemRect(AIndex);
    const LPARAM at = MakeLParam(r.Left + 5, (r.Top + r.Bottom) / 2);
    SendMessage(Box->InnerListBox()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(Box->InnerListBox()->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
  }
  TForm* F = nullptr;
  TBoundListBox* Box = nullptr;
  TcxListBox* Other = nullptr;
  TRows Rows;
};

TEST_F(ListBoxTest, ANewListBoxHasTheDefaults) {
  // There is no owner, so the unique_ptr alone frees the control. Without a parent or a window,
  // the values checked are those the constructor leaves.
  std::unique_ptr<TcxListBox> fresh(new TcxListBox(nullptr));
  EXPECT_EQ(fresh->Width(), 121);
  EXPECT_EQ(fresh->Height(), 97);
  EXPECT_TRUE(fresh->ExtendedSelect());
  EXPECT_TRUE(fresh->AutoComplete());
  EXPECT_FALSE(fresh->IntegralHeight());
  EXPECT_FALSE(fresh->MultiSelect());
  EXPECT_EQ(fresh->ListStyle(), lbStandard);
  EXPECT_EQ(fresh->ItemIndex(), -1);
  EXPECT_EQ(fresh->InnerControl(), fresh->InnerListBox());
  EXPECT_EQ(fresh->InnerListBox()->Container(), fresh.get());
  EXPECT_FALSE(fresh->InnerListBox()->TabStop());
  EXPECT_EQ(fresh->InnerListBox()->LookAndFeel()->MasterLookAndFeel(),
            fresh->Style()->LookAndFeel());
  // The plain list box gets the base binding class; only a class such as TBoundListBox, which
  // passes its own, gets another.
  EXPECT_EQ(fresh->DataBinding()->ClassType(), TcxDataBinding::StaticClass());
}

TEST_F(ListBoxTest, TheInnerListFillsTheFrameAndItsBarsAreTheContainersOwn) {
  const TRect client = Box->ViewInfo()->ClientRect;
  EXPECT_EQ(Box->InnerListBox()->BoundsRect(), client);
  EXPECT_TRUE(Box->IsInternalControl(Box->InnerListBox()->VScrollBar()));
  EXPECT_TRUE(Box->IsInternalControl(Box->InnerListBox()->HScrollBar()));
  EXPECT_FALSE(Box->IsInternalControl(Box->InnerListBox()));
}

TEST_F(ListBoxTest, ARowSelectedBeforeTheListIsShownScrollsByTheListsRealHeight) {
  // The form is not shown yet, so the list has no window and its layout must already be right
  // without one.
  TForm* hidden = MakeForm(40, 40, 200, 200);
  auto* list = Add<TcxListBox>(hidden, "Hidden", Bounds(10, 10, 150, 120));
  for (const char* s : {"One", "Two", "Three", "Four"}) list->Items()->Add(s);
  ASSERT_FALSE(list->HandleAllocated());
  EXPECT_GT(list->InnerListBox()->Height(), 3 * 16) << "the inner list fills the frame at once";
  // Index 2 needs three rows of height. Were the inner list still smaller than that here,
  // selecting the row would scroll it and TopIndex would no longer be 0.
  list->SetItemIndex(2);
  EXPECT_EQ(list->InnerListBox()->TopIndex(), 0) << "the third row fits without scrolling";
  hidden->Show();
  Pump();
  // Checked again because creating the window must neither scroll the list nor change its bounds.
  EXPECT_EQ(list->InnerListBox()->TopIndex(), 0);
  EXPECT_EQ(list->InnerListBox()->BoundsRect(), list->ViewInfo()->ClientRect);
}

struct SnapCase {
  const char* Name;
  TListBoxStyle Style;
  std::vector<int> Measured; // OnMeasureItem's heights (variable style)
  int Proposed;              // without the border
  int Expected;              // without the border
};

class ListBoxSnapTest : public ListBoxTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(ListBoxSnapTest, TheHeightSnapsToWholeRows) {
  const SnapCase& c = GetParam();
  // Style, row height, items and measured heights all come before IntegralHeight, so the snap
  // works from the final rows. The height under test is set last.
  Box->SetListStyle(c.Style);
  Box->SetItemHeight(16);
  Box->Items()->Clear();
  for (int i = 0; i < 3; ++i) Box->Items()->Add("Row " + std::to_string(i));
  if (!c.Measured.empty()) {
    Rows.Heights = c.Measured;
    Box->SetOnMeasureItem(MakeEvent<&TRows::Measure>(&Rows));
  }
  Box->SetIntegralHeight(true);
  Box->SetHeight(c.Proposed + Border());
  EXPECT_EQ(Box->Height(), c.Expected + Border());
  // The inner list shows the rows: the frame's client area follows the snapped height.
  EXPECT_EQ(Box->InnerListBox()->Height(), Box->ViewInfo()->ClientRect.Height());
}

// The snap adds up rows while they fit and keeps at least one. Fixed: 70 holds four rows of 16, so
// 64. Variable with 10, 20, 30: at 59 the third row would reach 60, so the height stays 30. At 100
// the items give 60 and two default rows of 16 make 92; a third would need 108. A proposal of 3
// still gives the first row's 10.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListBoxSnapTest,
    ::testing::Values(SnapCase{"FixedFourRows", lbOwnerDrawFixed, {}, 70, 64},
                      SnapCase{"FixedExact", lbOwnerDrawFixed, {}, 48, 48},
                      SnapCase{"FixedBelowOneRow", lbOwnerDrawFixed, {}, 5, 16},
                      // Rows past the three items have the style's default height (ItemHeight).
                      SnapCase{"FixedPastTheItems", lbOwnerDrawFixed, {}, 90, 80},
                      SnapCase{"VariableFirst", lbOwnerDrawVariable, {10, 20, 30}, 25, 10},
                      SnapCase{"VariableSecond", lbOwnerDrawVariable, {10, 20, 30}, 59, 30},
                      SnapCase{"VariableAll", lbOwnerDrawVariable, {10, 20, 30}, 60, 60},
                      SnapCase{"VariablePastTheItems", lbOwnerDrawVariable, {10, 20, 30}, 100, 92},
                      SnapCase{"VariableBelowOneRow", lbOwnerDrawVariable, {10, 20, 30}, 3, 10},
                      // A measure of 0 still counts one pixel, so the walk ends.
                      SnapCase{"VariableZeroRows", lbOwnerDrawVariable, {0, 0, 0}, 2, 2}),
    [](const ::testing::TestParamInfo<SnapCase>& I) { return std::string(I.param.Name); });

TEST_F(ListBoxTest, AStandardListSnapsToItsFontsRowsAndASideAlignedOneNotAtAll) {
  Box->SetIntegralHeight(true);
  // In the standard style the row height comes from the font, so it is asked of the control
  // instead of being written as a number.
  const int row = Box->GetRowHeight(0);
  ASSERT_GT(row, 0);
  // The extra half row must be dropped, leaving exactly three rows.
  Box->SetHeight(Border() + 3 * row + row / 2);
  EXPECT_EQ(Box->Height(), Border() + 3 * row);
  EXPECT_EQ(Box->InnerListBox()->Height() % Box->InnerListBox()->RowHeight(0), 0)
      << "whole rows of what the list draws";

  Other->SetItemHeight(16);
  Other->SetListStyle(lbOwnerDrawFixed);
  Other->SetIntegralHeight(true);
  // Going to alNone and back checks that the second alignment also takes the full client height,
  // not a height snapped in between.
  Other->SetAlign(alClient);
  Other->SetAlign(alNone);
  Other->SetAlign(alClient);
  EXPECT_EQ(Other->Height(), F->ClientHeight()) << "alClient takes the parent's height unsnapped";
}

TEST_F(ListBoxTest, TheHorizontalBarJoinsTheHeightWhenTheTextIsWiderThanTheRows) {
  Box->SetListStyle(lbOwnerDrawFixed);
  Box->SetItemHeight(16);
  Box->SetIntegralHeight(true);
  // A scroll width of twice the control's width cannot fit, so the horizontal bar is needed and
  // takes its share of the height.
  Box->SetScrollWidth(Box->Width() * 2);
  const TSize bars = GetSystemScrollBarSize();
  Box->SetHeight(Border() + 2 * 16 + bars.cy);
  EXPECT_EQ(Box->Height(), Border() + 2 * 16 + bars.cy);
  // With the bar's height set aside, 42 pixels remain for rows: two rows of 16 fit, and the 10
  // left over are dropped.
  Box->SetHeight(Border() + 2 * 16 + bars.cy + 10);
  EXPECT_EQ(Box->Height(), Border() + 2 * 16 + bars.cy);
}

TEST_F(ListBoxTest, TurningIntegralHeightOnSnapsTheCurrentHeight) {
  Box->SetListStyle(lbOwnerDrawFixed);
  Box->SetItemHeight(16);
  // With IntegralHeight off the 70 pixels stay as set. Turning it on must snap them to 64 without
  // another SetHeight.
  Box->SetHeight(Border() + 70);
  EXPECT_EQ(Box->Height(), Border() + 70);
  Box->SetIntegralHeight(true);
  EXPECT_EQ(Box->Height(), Border() + 64);
}

struct BindCase {
  const char* Name;
  Variant Field;
  int Expected;
};

TEST_F(ListBoxTest, ABoundValueSelectsTheItemOfItsText) {
  const BindCase cases[] = {
      {"an item's text", Variant(AnsiString("Banana")), 2},
      {"another item", Variant(AnsiString("Apple")), 0},
      {"a text absent from the items", Variant(AnsiString("Fig")), -1},
      {"a case that differs (the strings compare without case)", Variant(AnsiString("cherry")), 3},
      {"null", Variant::MakeNull(), -1},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Index 4 is the result of none of the cases, so whatever the list shows afterwards comes from
    // the field's change and not from the case before.
    Box->SetItemIndex(4);
    Box->Field()->FieldChanged(c.Field);
    EXPECT_EQ(Box->ItemIndex(), c.Expected);
  }
  // The field holds "Banana", which would select index 2 if it were read, so -1 can only come from
  // the refused read.
  Box->Field()->Readable = false;
  Box->SetItemIndex(1);
  Box->Field()->FieldChanged(Variant(AnsiString("Banana")));
  EXPECT_EQ(Box->ItemIndex(), -1) << "an unreadable binding clears the selection";
}

TEST_F(ListBoxTest, NewItemsSelectTheBoundValueAgain) {
  Box->Field()->FieldChanged(Variant(AnsiString("Grape")));
  ASSERT_EQ(Box->ItemIndex(), -1);
  TStringList items;
  items.Add("Fig");
  items.Add("Grape");
  // The bound text had no match among the old items. Replacing them looks it up again and finds it
  // at index 1, with no new notification from the field.
  Box->SetItems(&items);
  EXPECT_EQ(Box->Items()->Count(), 2);
  EXPECT_EQ(Box->ItemIndex(), 1);
}

TEST_F(ListBoxTest, LeavingPostsTheSelectedItemsTextAndNoneAsTheEmptyText) {
  Box->SetFocus();
  Pump();
  ClickRow(3);
  ASSERT_EQ(Box->ItemIndex(), 3);
  // Moving the focus away is what triggers the post; the click before it changed only the
  // selection.
  Other->SetFocus();
  Pump();
  EXPECT_EQ(Box->Field()->Posts, 1);
  EXPECT_EQ(Box->Field()->Stored, (std::vector<std::string>{"Cherry"}));

  Box->SetFocus();
  // No selection is still written, as an empty text, so Stored gains a second entry instead of the
  // post being skipped.
  Box->SetItemIndex(-1);
  Other->SetFocus();
  Pump();
  EXPECT_EQ(Box->Field()->Stored, (std::vector<std::string>{"Cherry", ""}));
}

// Exceptions raised while the focus moves reach the application's handler, as every failure in
// a window message does.
struct TFailures : TObject {
  std::vector<std::string> Messages;
  void Raised(TObject*, Exception* E) { Messages.push_back(E->Message().c_str()); }
};

TEST_F(ListBoxTest, APostThatFailsKeepsTheFocusAndReportsTheFailure) {
  TFailures failures;
  Application->SetOnException(MakeEvent<&TFailures::Raised>(&failures));
  Box->SetFocus();
  Pump();
  ASSERT_TRUE(Box->IsFocused());
  // From here PostValue throws while the focus is leaving, which must bring the focus back to the
  // list and pass the message to the handler above.
  Box->Field()->FailPost = true;
  Other->SetFocus();
  Pump();
  EXPECT_TRUE(Box->IsFocused());
  EXPECT_EQ(failures.Messages, (std::vector<std::string>{"the field refuses the value"}));
  Box->Field()->FailPost = false;
  Other->SetFocus();
  Pump();
  EXPECT_TRUE(Other->IsFocused());
  // One attempt that failed and one that succeeded.
  EXPECT_EQ(Box->Field()->Posts, 2);
  // The handler points to a local of this test, so it must be detached before that local goes out
  // of scope.
  Application->SetOnException(nullptr);
}

TEST_F(ListBoxTest, ABindingThatForbidsChangesDropsKeysCharactersAndClicks) {
  Box->SetFocus();
  Pump();
  // Row 1 has neighbours on both sides, so each of the keys below would move the selection if it
  // got through: Up and Home to 0, Down to 2, End to 5.
  Box->SetItemIndex(1);
  Box->Field()->Modifiable = false;
  TRecorder rec;
  Box->InnerListBox()->SetOnMouseDown(MakeEvent<&TRecorder::Down>(&rec));
  for (Word key :
       {Word(VK_DOWN), Word(VK_UP), Word(VK_NEXT), Word(VK_PRIOR), Word(VK_HOME), Word(VK_END)}) {
    SCOPED_TRACE(key);
    SendMessage(Box->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Box->Handle(), WM_KEYUP, key, 0);
    EXPECT_EQ(Box->ItemIndex(), 1);
  }
  // With changes allowed, 'C' would find "Cherry" at index 3.
  SendMessage(Box->Handle(), WM_CHAR, 'C', 0);
  EXPECT_EQ(Box->ItemIndex(), 1) << "a typed character searches nothing";
  // The focus is moved away first, so that finding it on the list afterwards shows the click
  // brought it back.
  Other->SetFocus();
  Pump();
  ClickRow(4);
  EXPECT_EQ(Box->ItemIndex(), 1) << "a click leaves the selection";
  EXPECT_TRUE(Box->IsFocused()) << "but the list takes the focus";
  EXPECT_EQ(rec.Log.size(), 1u) << "and reports the press";

  // The same three kinds of input now work, which shows that the binding alone held them back:
  // Down goes from 1 to 2, 'E' finds "Elder" at 5, and the click selects row 0.
  Box->Field()->Modifiable = true;
  SendMessage(Box->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Box->ItemIndex(), 2);
  SendMessage(Box->Handle(), WM_CHAR, 'E', 0);
  EXPECT_EQ(Box->ItemIndex(), 5);
  ClickRow(0);
  EXPECT_EQ(Box->ItemIndex(), 0);
}

TEST_F(ListBoxTest, EscapeDiscardsTheBindingsChanges) {
  Box->SetFocus();
  Pump();
  // Escape is sent as a character, since it is in WM_CHAR that the list reacts to it. The 'A' that
  // follows shows that other characters discard nothing.
  SendMessage(Box->Handle(), WM_CHAR, VK_ESCAPE, 0);
  EXPECT_EQ(Box->Field()->Discards, 1);
  SendMessage(Box->Handle(), WM_CHAR, 'A', 0);
  EXPECT_EQ(Box->Field()->Discards, 1);
}

TEST_F(ListBoxTest, ClicksReachTheContainersOnClickOnlyWhileChangesAreAllowed) {
  TRecorder rec;
  Box->SetOnClick(MakeEvent<&TRecorder::Click>(&rec));
  ClickRow(2);
  EXPECT_EQ(rec.Log, (Lines{"Box:Click"}));
  Box->Field()->Modifiable = false;
  // A real click would be dropped under this binding, so the selection is set directly and the
  // notification sent by hand, in the form WM_COMMAND prescribes: the code in the high word of
  // wParam, the list's handle in lParam. The log must stay at the one earlier click.
  Box->InnerListBox()->SetItemIndex(3);
  SendMessage(F->Handle(), WM_COMMAND, WPARAM(LBN_SELCHANGE) << 16,
              LPARAM(Box->InnerListBox()->Handle()));
  EXPECT_EQ(rec.Log, (Lines{"Box:Click"}));
}

TEST_F(ListBoxTest, ListBoxMessagesAreAnsweredForTheInnerList) {
  EXPECT_EQ(SendMessage(Box->Handle(), LB_GETCOUNT, 0, 0), 6);
  SendMessage(Box->Handle(), LB_SETCURSEL, 2, 0);
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_EQ(SendMessage(Box->Handle(), LB_GETCURSEL, 0, 0), 2);
  // A start index of -1 searches from the first item, and LB_FINDSTRING matches by prefix, so
  // "Dam" finds "Damson" at 4.
  EXPECT_EQ(SendMessage(Box->Handle(), LB_FINDSTRING, WPARAM(-1), LPARAM("Dam")), 4);
}

TEST_F(ListBoxTest, OwnerDrawingGoesThroughTheRelays) {
  Box->SetListStyle(lbOwnerDrawVariable);
  // Only two heights are given, so that row 2 shows what an unmeasured row gets.
  Rows.Heights = {30, 10};
  Box->SetOnMeasureItem(MakeEvent<&TRows::Measure>(&Rows));
  Box->SetOnDrawItem(MakeEvent<&TRows::Draw>(&Rows));
  EXPECT_TRUE(bool(Box->InnerListBox()->OnDrawItem()));
  EXPECT_EQ(Box->InnerListBox()->RowHeight(0), 30);
  EXPECT_EQ(Box->InnerListBox()->RowHeight(1), 10);
  EXPECT_EQ(Box->InnerListBox()->RowHeight(2), 16) << "unmeasured rows keep ItemHeight";
  Box->InnerListBox()->Invalidate();
  // Update paints at once instead of waiting for the message loop, so Drawn is filled before it is
  // read.
  Box->InnerListBox()->Update();
  ASSERT_FALSE(Rows.Drawn.empty());
  EXPECT_EQ(Rows.Drawn[0], "Box:0");
  EXPECT_EQ(Rows.Drawn[1], "Box:1");

  // The inner list has handlers only while the container has them; clearing the container's must
  // remove the inner ones too.
  Box->SetOnDrawItem({});
  Box->SetOnMeasureItem({});
  EXPECT_FALSE(bool(Box->InnerListBox()->OnDrawItem()));
  EXPECT_FALSE(bool(Box->InnerListBox()->OnMeasureItem()));
}

TEST_F(ListBoxTest, ADisabledListShowsGrayText) {
  // The gray goes to the inner list's font only. The container's own colour stays navy, so
  // enabling the control again can restore it.
  Box->Font()->SetColor(clNavy);
  Box->SetEnabled(false);
  EXPECT_EQ(Box->InnerListBox()->Font()->Color(), clGrayText);
  EXPECT_FALSE(Box->InnerListBox()->Enabled());
  Box->SetEnabled(true);
  EXPECT_EQ(Box->InnerListBox()->Font()->Color(), clNavy);
}

TEST_F(ListBoxTest, AFormDescriptionKeepsTheListsProperties) {
  // The reader finds a class by the name written in the description, so the class must be
  // registered before ReadForm.
  RegisterClass(TcxListBox::StaticClass());
  TForm* read = ReadForm(
      "object Form1: TForm\n"
      "  object List: TcxListBox\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 120\n"
      "    Height = 75\n"
      "    IntegralHeight = True\n"
      "    ItemHeight = 16\n"
      "    ListStyle = lbOwnerDrawFixed\n"
      "    Items.Strings = (\n"
      "      'One'\n"
      "      'Two')\n"
      "  end\n"
      "end\n");
  auto* list = static_cast<TcxListBox*>(read->FindComponent("List"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->ListStyle(), lbOwnerDrawFixed);
  EXPECT_TRUE(list->IntegralHeight());
  TRect m;
  list->GetBorderExtent(m);
  // Height and IntegralHeight are read before ItemHeight and ListStyle, so the snap has to wait
  // for the whole description. The 75 pixels less the border then hold four rows of 16, although
  // the list has only two items.
  EXPECT_EQ(list->Height(), m.Top + m.Bottom + 64) << "snapped once loaded";
}

} // namespace
