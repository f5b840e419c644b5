// The radio group editor: the value mapping with an item without a value, the column layout,
// ItemIndex clamping, the wrapping arrow keys, the caption, a grid cell painted through the
// radio glyphs, and the group on a real display clicked and moved by the arrow keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/ScreenSession.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

// Puts the variant's type code before its text, so an integer 1 and a text "1" give different
// strings although VarToStr prints both alike. Null is answered first and has no type code.
std::string Describe(const Variant& V) {
  if (V.IsNull()) return "null";
  return std::to_string(int(VarType(V))) + ":" + VarToStr(V).c_str();
}

// Counts what the group fires and answers its editing question through CanEdit. The handlers only
// add, so the numbers a test expects are running totals since SetUp.
struct TEvents : TObject {
  int Clicks = 0, Changes = 0;
  bool AllowEditing = true;
  void Click(TObject*) { ++Clicks; }
  void Change(TObject*) { ++Changes; }
  void Editing(TObject*, bool& CanEdit) { CanEdit = AllowEditing; }
};

// Appends to whatever items are there; a caller that needs fixed indexes has to start from an
// empty list.
void AddItems(TcxCustomRadioGroupProperties* P, const std::vector<std::string>& Captions) {
  for (const std::string& c : Captions) P->Items()->Add()->SetCaption(c.c_str());
}

// A, B and C valued 1, Null and 3.
void AddABC(TcxCustomRadioGroupProperties* P) {
  // Item 1 is given no value on purpose: the tests use it to show that a caption stands in for a
  // missing value.
  AddItems(P, {"A", "B", "C"});
  P->Items()->Items(0)->SetValue(Variant(1));
  P->Items()->Items(2)->SetValue(Variant(3));
}

class RadioGroupTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 320, 220);
    F->SetColor(clBtnFace);
    G = Add<TcxRadioGroup>(F, "Group", Bounds(10, 10, 300, 120));
    // The handlers are connected while the group has no items yet, so whatever a test does to it
    // afterwards is counted.
    G->SetOnClick(MakeEvent<&TEvents::Click>(&Ev));
    G->SetOnChange(MakeEvent<&TEvents::Change>(&Ev));
    G->SetOnEditing(MakeEvent<&TEvents::Editing>(&Ev));
    F->Show();
    Pump();
  }
  TcxCustomRadioGroupProperties* P() { return G->Properties(); }
  TForm* F = nullptr;
  TcxRadioGroup* G = nullptr;
  // A fixture member rather than a local of SetUp, because the group's events are bound to its
  // address and still need it during the test body and TearDown.
  TEvents Ev;
};

// Works on the properties alone, without a control. Each value goes through both routes,
// PrepareDisplayValue for the index and GetDisplayText for the text, and the two have to agree:
// index -1 goes with the default caption.
TEST(RadioGroupProperties, ValuesMapToItemsAndItemsToValues) {
  TcxRadioGroupProperties p(nullptr);
  AddABC(&p);
  p.SetDefaultCaption("(none)");
  // An array cannot be compared with the items' numbers. The mapping has to treat that as no match
  // and must not let a conversion error out.
  Variant anArray = VarArrayOf({Variant(1), Variant(2)});
  struct Case {
    const char* Name;
    Variant Value;
    int Index;
    const char* Text;
  };
  // With values 1, Null and 3, the number 3 is found at index 2 by value. The text "B" is found at
  // index 1 by caption, because that item has no value. Null must not be taken for B's missing
  // value, so it ends at -1.
  const Case cases[] = {
      {"a number matches its item", Variant(3), 2, "C"},
      {"the text of a value-less item's caption", Variant(AnsiString("B")), 1, "B"},
      {"a caption matches case-sensitively", Variant(AnsiString("b")), -1, "(none)"},
      {"Null matches no caption", Null(), -1, "(none)"},
      {"a value no item has", Variant(7), -1, "(none)"},
      {"the first of two matches", Variant(1), 0, "A"},
      {"a value that cannot be compared", anArray, -1, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Variant display;
    p.PrepareDisplayValue(c.Value, display, false);
    EXPECT_EQ(int(display), c.Index);
    AnsiString text;
    p.GetDisplayText(c.Value, text);
    EXPECT_EQ(text, c.Text);
  }
  // Back: the item's value, its caption as a text without one, DefaultValue for none.
  p.SetDefaultValue(Variant(-1));
  // Compared through Describe, so the type has to come back as well as the value: a text "1" for
  // item 0 would fail.
  EXPECT_EQ(Describe(p.EditValueOfIndex(0)), Describe(Variant(1)));
  EXPECT_EQ(Describe(p.EditValueOfIndex(1)), Describe(Variant(AnsiString("B"))));
  EXPECT_EQ(Describe(p.EditValueOfIndex(-1)), Describe(Variant(-1)));
  // Index 3 is one past the last item. Getting -1 here and not 3 shows that the result is the
  // default value and not the index handed back.
  EXPECT_EQ(Describe(p.EditValueOfIndex(3)), Describe(Variant(-1)));
}

TEST(RadioGroupProperties, ColumnsAndRowsOfTheLayout) {
  struct Case {
    // StoredColumns is what Columns() returns after the write; UsedColumns and Rows are what the
    // layout makes of it for the given number of items.
    int Items, Columns, StoredColumns, UsedColumns, Rows;
  };
  // Rows are rounded up: 7 items in 3 columns need 3 rows, 6 need 2. A column count of 0 or -4 is
  // stored as 1. Five columns for 3 items stay stored as 5, but 3 are used, in one row. Without
  // items both counts are still 1, so neither is ever zero in these cases.
  const Case cases[] = {
      {7, 3, 3, 3, 3}, {6, 3, 3, 3, 2}, {3, 0, 1, 1, 3}, {3, -4, 1, 1, 3},
      {3, 5, 5, 3, 1}, {0, 2, 2, 1, 1}, {1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Items) + " items in " + std::to_string(c.Columns));
    TcxRadioGroupProperties p(nullptr);
    for (int i = 0; i < c.Items; ++i) p.Items()->Add()->SetCaption("x");
    p.SetColumns(c.Columns);
    EXPECT_EQ(p.Columns(), c.StoredColumns);
    EXPECT_EQ(p.GetColumnCount(), c.UsedColumns);
    EXPECT_EQ(p.GetRowCount(), c.Rows);
  }
}

TEST(RadioGroupProperties, ChangesAreReportedOnceAndAssignCopiesTheSettings) {
  struct TCount : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } count;
  TcxRadioGroupProperties p(nullptr);
  p.SetOnPropertiesChanged(MakeEvent<&TCount::Changed>(&count));
  p.Items()->Add()->SetCaption("A");
  // At least one, not exactly one: adding the item and setting its caption may each report a
  // change.
  EXPECT_GE(count.N, 1);
  count.N = 0;
  // These three writes repeat what is already there, a value-less item and a single column
  // included, and must stay silent.
  p.Items()->Items(0)->SetCaption("A"); // the same text
  p.Items()->Items(0)->SetValue(Null());
  p.SetColumns(1);
  EXPECT_EQ(count.N, 0);
  p.Items()->Items(0)->SetValue(Variant(AnsiString("1")));
  // Text "1" to integer 1 has to count as a change. A comparison by value alone would drop it and
  // leave the count at 1.
  p.Items()->Items(0)->SetValue(Variant(1)); // equal by value, but of another type
  EXPECT_EQ(count.N, 2);

  TcxRadioGroupProperties q(nullptr);
  q.SetDefaultCaption("kept");
  // Removes the item of the first half. Otherwise AddABC, which sets its values at indexes 0 and
  // 2, would hit the wrong items and the copy would hold four.
  p.Items()->Clear();
  AddABC(&p);
  p.SetColumns(2);
  p.SetWordWrap(true);
  p.SetDefaultValue(Variant(9));
  p.SetDefaultCaption("not copied");
  p.Alignment()->SetHorz(taCenter);
  p.SetAlignment(p.Alignment());
  q.Assign(&p);
  ASSERT_EQ(q.Items()->Count(), 3);
  EXPECT_EQ(q.Items()->Items(1)->Caption(), "B");
  EXPECT_EQ(Describe(q.Items()->Items(2)->Value()), Describe(Variant(3)));
  EXPECT_EQ(q.Columns(), 2);
  EXPECT_TRUE(q.WordWrap());
  EXPECT_EQ(Describe(q.DefaultValue()), Describe(Variant(9)));
  EXPECT_EQ(q.DefaultCaption(), "kept");
  // Read from the copy, so the reduction has to be in effect by the time Assign returns.
  EXPECT_EQ(q.Alignment()->Horz(), taLeftJustify); // centred is reduced to left
}

TEST_F(RadioGroupTest, OneButtonPerItemInColumnsAndTheValueChecksItsButton) {
  AddABC(P());
  EXPECT_EQ(G->ButtonCount(), 3);
  G->SetEditValue(Variant(3));
  EXPECT_EQ(G->ItemIndex(), 2);
  EXPECT_TRUE(G->Buttons(2)->Checked());
  // The totals run on through the test: 3 gives one click and one change, "B" a second of each,
  // and "b", which selects nothing, a third change without a click.
  EXPECT_EQ(Ev.Clicks, 1);
  EXPECT_EQ(Ev.Changes, 1);
  G->SetEditValue(Variant(AnsiString("B")));
  EXPECT_EQ(G->ItemIndex(), 1);
  EXPECT_TRUE(G->Buttons(1)->Checked());
  EXPECT_FALSE(G->Buttons(2)->Checked());
  G->SetEditValue(Variant(AnsiString("b")));
  EXPECT_EQ(G->ItemIndex(), -1);
  EXPECT_FALSE(G->Buttons(1)->Checked());
  EXPECT_EQ(Ev.Clicks, 2); // no click for no choice
  EXPECT_EQ(Ev.Changes, 3);
  // Choosing B by index gives its caption as the value.
  G->SetItemIndex(1);
  EXPECT_EQ(Describe(G->EditValue()), Describe(Variant(AnsiString("B"))));
  // Items removed: the surplus buttons go from the end.
  P()->Items()->Delete(2);
  EXPECT_EQ(G->ButtonCount(), 2);
  EXPECT_EQ(G->Buttons(1)->Caption(), "B");
}

TEST_F(RadioGroupTest, SevenItemsInThreeColumnsRunDownTheColumns) {
  AddItems(P(), {"0", "1", "2", "3", "4", "5", "6"});
  P()->SetColumns(3);
  // Lets the pending layout run before the positions are read.
  Pump();
  // Pairs of column and row. Seven items in three columns make three rows, so item i stands in
  // column i / 3 and row i % 3; item 6 is alone in the last column.
  const int expected[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    TcxCustomRadioGroupButton* b = G->Buttons(i);
    EXPECT_EQ(b->Column, expected[i][0]);
    EXPECT_EQ(b->Row, expected[i][1]);
    EXPECT_TRUE(b->Visible());
    // Columns side by side, rows one below the other, all inside the group.
    if (i % 3 > 0) {
      // Button i - 1 is the one directly above, because the items run down the columns.
      EXPECT_EQ(b->Left(), G->Buttons(i - 1)->Left());
      EXPECT_GT(b->Top(), G->Buttons(i - 1)->Top());
    }
    // Button i - 3 stands in the same row one column to the left; the first column has no such
    // neighbour.
    if (i >= 3) {
      EXPECT_GT(b->Left(), G->Buttons(i - 3)->Left());
    }
    EXPECT_LE(b->Left() + b->Width(), G->Width());
    EXPECT_LE(b->Top() + b->Height(), G->Height());
    // Below the caption line.
    EXPECT_GT(b->Top(), 8);
  }
}

TEST_F(RadioGroupTest, ItemIndexIsClampedAndARefusedEditChangesNothing) {
  AddABC(P());
  // Refused by the editing check (asked while the editor is not modified yet).
  Ev.AllowEditing = false;
  G->SetItemIndex(0);
  EXPECT_EQ(G->ItemIndex(), -1);
  // Either form of no value is accepted here, since nothing has been chosen yet.
  EXPECT_TRUE(G->EditValue().IsEmpty() || G->EditValue().IsNull());
  EXPECT_FALSE(G->Buttons(0)->Checked());
  EXPECT_EQ(Ev.Changes, 0);
  Ev.AllowEditing = true;
  struct Case {
    int Set, Expected;
  };
  // The order matters. 10 is cut to the last index 2, -5 becomes -1, 1 is taken as it is, and 3,
  // one past the end, is cut to 2 again. The last case leaves item C chosen, which the value check
  // after the loop relies on.
  for (const Case& c : {Case{10, 2}, Case{-5, -1}, Case{1, 1}, Case{3, 2}}) {
    SCOPED_TRACE(c.Set);
    G->SetItemIndex(c.Set);
    EXPECT_EQ(G->ItemIndex(), c.Expected);
    // Checks the whole group each time: one button for a valid index, none for -1, as no i equals
    // it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(G->Buttons(i)->Checked(), i == c.Expected);
  }
  EXPECT_EQ(Describe(G->EditValue()), Describe(Variant(3)));
  G->Clear();
  EXPECT_EQ(G->ItemIndex(), -1);
  EXPECT_EQ(Describe(G->EditValue()), "null"); // the default value
}

TEST_F(RadioGroupTest, ANewGroupShowsItsNameAsCaptionUntilOneIsSet) {
  EXPECT_EQ(G->Caption(), "Group");
  G->SetName("Renamed");
  EXPECT_EQ(G->Caption(), "Renamed");
  G->SetCaption("Mode");
  // The same call moved the caption a moment ago; once a caption has been set, the name has no
  // more effect on it.
  G->SetName("Again");
  EXPECT_EQ(G->Caption(), "Mode");
  EXPECT_EQ(G->RadioGroupViewInfo()->Caption, "Mode");
}

// A stored form keeps a caption that was set (an empty one too) and none that came from the
// Name, which the group read back takes from its Name again.
TEST_F(RadioGroupTest, TheCaptionIsStoredOnlyWhenItWasSet) {
  // The reader creates the group from the class name in the text, so the class has to be
  // registered before the form is read back.
  RegisterClass(TcxRadioGroup::StaticClass());
  // Set is separate from Caption because an empty caption that was set and a caption never set
  // must be told apart.
  struct Case {
    const char* Name;
    bool Set;
    AnsiString Caption;
  };
  const Case cases[] = {
      {"Named", false, ""},
      {"Titled", true, "Çalışma modu"_a},
      {"Blank", true, ""},
  };
  TForm* form = MakeForm(0, 0, 200, 200);
  form->SetName("F");
  int top = 0;
  for (const Case& c : cases) {
    auto* g = Add<TcxRadioGroup>(form, c.Name, Bounds(0, top, 150, 40));
    if (c.Set) g->SetCaption(c.Caption);
    top += 50;
  }
  TStringStream out("");
  WriteComponentText(&out, form);
  const std::string text = out.DataString();
  TForm* back = ReadForm(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* g = dynamic_cast<TcxRadioGroup*>(back->FindComponent(c.Name));
    ASSERT_NE(g, nullptr) << text;
    const AnsiString want = c.Set ? c.Caption : AnsiString(c.Name);
    EXPECT_EQ(g->Caption(), want);
    // Renaming shows whether the read group still knows where its caption came from: "Named" turns
    // into "Named2", while the titled and the blank group keep theirs.
    g->SetName(AnsiString(c.Name) + "2");
    EXPECT_EQ(g->Caption(), c.Set ? want : AnsiString(c.Name) + "2")
        << "a stored caption stays when the group is renamed";
  }
  // Counts the caption lines in the stored text. Two are expected, for the titled and the blank
  // group; a third would mean that a caption taken from a name was written too.
  const size_t captions = [&] {
    size_t n = 0;
    for (size_t at = text.find("Caption = "); at != std::string::npos;
         at = text.find("Caption = ", at + 1))
      ++n;
    return n;
  }();
  EXPECT_EQ(captions, 2u) << text;
}

// An in-place group takes the arrow keys: Up and Down wrap inside the column, Left and Right
// move between columns where a button stands.
TEST_F(RadioGroupTest, ArrowKeysMoveInColumnsAndWrapInsideTheColumn) {
  auto owned = TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxRadioGroup>(), nullptr, true);
  auto* g = static_cast<TcxRadioGroup*>(owned.get());
  g->SetParent(F);
  g->SetBounds(10, 140, 300, 75);
  AddItems(g->Properties(), {"0", "1", "2", "3", "4"});
  g->Properties()->SetColumns(2); // column 0: 0-2, column 1: 3-4
  // Activate takes this by reference and fills it in. The test owns the object and deletes it at
  // the end.
  TcxCustomEditData* data = nullptr;
  g->Activate(data);
  Pump();
  struct Case {
    int From;
    Word Key;
    int To;
  };
  // Down from 2 wraps to 0 and Up from 3 wraps to 4, each inside its column. Right from 1 reaches
  // 4, the same row of the next column. Right from 2 stays, because column 1 has only two buttons,
  // and there is no column beyond 0 on the left or 3 on the right.
  const Case cases[] = {
      {0, VK_DOWN, 1}, {2, VK_DOWN, 0}, {0, VK_UP, 2},   {1, VK_RIGHT, 4}, {4, VK_DOWN, 3},
      {3, VK_UP, 4},   {4, VK_LEFT, 1}, {0, VK_LEFT, 0}, {2, VK_RIGHT, 2}, {3, VK_RIGHT, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " key " + std::to_string(c.Key));
    // Taking the focus also chooses the button. The cases that stay put depend on it: before {0,
    // VK_LEFT, 0} the choice stood at 1, yet index 0 is expected although the key moves nothing.
    g->Buttons(c.From)->SetFocus();
    Pump();
    ASSERT_TRUE(g->Buttons(c.From)->Focused());
    InjectKeyPress(c.Key);
    Pump();
    EXPECT_TRUE(g->Buttons(c.To)->Focused());
    EXPECT_EQ(g->ItemIndex(), c.To);
    EXPECT_TRUE(g->Buttons(c.To)->Checked());
  }
  // The button left last is remembered for the next activation.
  auto* other = Add<TEdit>(F, "Other", Bounds(10, 10, 80, 21));
  g->Buttons(2)->SetFocus();
  InjectKeyPress(VK_DOWN); // wraps to 0
  Pump();
  other->SetFocus();
  Pump();
  // Read after the focus has gone to the edit. The button is 0, where the arrow key ended, and not
  // 2, where the focus was first set.
  EXPECT_EQ(static_cast<TcxCustomRadioGroupData*>(data)->ButtonIndex, 0);
  g->Buttons(4)->SetFocus();
  Pump();
  other->SetFocus();
  Pump();
  EXPECT_EQ(static_cast<TcxCustomRadioGroupData*>(data)->ButtonIndex, 4);
  // Activating with the same data has to bring the focus back to the remembered button 4.
  g->Activate(data);
  Pump();
  EXPECT_TRUE(g->Buttons(4)->Focused());
  // The group goes before its data, because it writes into that data when it is left.
  owned.reset();
  delete data;
}

// A grid cell: no control, the view data lays the buttons out and the view info paints the
// glyphs; the checked item's glyph shows the dot.
TEST(RadioGroupCell, TheCellPaintsTheCheckedItemsDotThroughTheRadioGlyphs) {
  TcxRadioGroupProperties p(nullptr);
  AddABC(&p);
  p.SetColumns(3);
  TcxEditStyle style(nullptr, false);
  style.LookAndFeel()->SetKind(lfFlat);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(240, 24);
  TcxCanvas canvas(bmp->Canvas());
  const TRect bounds(0, 0, 240, 24);
  // Finds the first glyph pixel that belongs to the dot, scanning row by row, so the test follows
  // the glyph's geometry instead of a fixed position.
  const TPoint dot = [] {
    const TcxRadioGeometry& g = RadioButtonGeometry();
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x)
        if (RadioButtonPixelKind(x, y) == 6) return TPoint(x, y);
    return TPoint(-1, -1);
  }();
  // Without such a pixel the samples below would be taken beside the glyph and prove nothing.
  ASSERT_GE(dot.X, 0);
  struct Case {
    Variant Value;
    int Checked;
  };
  for (const Case& c : {Case{Variant(3), 2}, Case{Variant(AnsiString("B")), 1},
                        Case{Variant(AnsiString("b")), -1}}) {
    SCOPED_TRACE(Describe(c.Value));
    auto vd = p.CreateViewData(&style, true);
    auto vi = p.GetViewInfoClass().Create();
    // The layout comes first, then the value sets ItemIndex, and Paint draws from both.
    vd->Calculate(&canvas, bounds, false, vi.get(), {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(&canvas, c.Value, vi.get());
    auto* rvi = static_cast<TcxCustomRadioGroupViewInfo*>(vi.get());
    ASSERT_EQ(rvi->ButtonCount(), 3);
    EXPECT_EQ(rvi->ItemIndex, c.Checked);
    vi->Paint(&canvas);
    for (int i = 0; i < 3; ++i) {
      const TRect& r = rvi->Button(i)->Bounds;
      // The glyph starts at the button's left edge and is centred in its height, so the sample
      // point has to be shifted the same way.
      const int gy = r.Top + (r.Height() - RadioButtonGeometry().Height) / 2;
      const TColor px = bmp->Canvas()->Pixels(r.Left + dot.X, gy + dot.Y);
      // The unchecked items must show another colour. The bitmap is shared by the cases, so this
      // also proves that a dot painted for the case before, such as item 2's, is painted over.
      EXPECT_EQ(COLORREF(px) == ColorToRGB(clBtnText), i == c.Checked) << "item " << i;
    }
  }
}

// Pumps messages while it waits, since input from the X server arrives through the message loop;
// false means the limit ran out first.
bool Await(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

// On the private X server: the groups in each look show as their golden picture, a click
// chooses an item and the arrow keys move the choice; the screen shows the headless capture.
TEST_F(RadioGroupTest, OnTheDisplayAClickAndTheArrowKeysChooseItems) {
  TScreenSession screen;
  if (!screen.Running()) GTEST_SKIP() << "Xvfb could not start";
  const TXvfb& x = screen.X();
  F->Hide();
  // Moves the pointer well away from the form, which ends at 460 by 170, so that no button is
  // drawn hot in the golden picture.
  InjectMouse(790, 590);
  TForm* f = MakeForm(40, 40, 420, 130);
  f->SetColor(clBtnFace);
  std::vector<TcxRadioGroup*> groups;
  const char* looks[] = {"Flat", "Standard", "UltraFlat"};
  const TcxEditBorderStyle borders[] = {ebsFlat, ebs3D, ebsUltraFlat};
  // The loop index picks the look, the border and the chosen item together. The groups start at
  // 10, 145 and 280 and are 125 wide, which leaves gaps of 10.
  for (int k = 0; k < 3; ++k) {
    auto* g = Add<TcxRadioGroup>(f, looks[k], Bounds(10 + k * 135, 10, 125, 110));
    g->Style()->LookAndFeel()->SetKind(TcxLookAndFeelKind(k));
    g->Style()->SetBorderStyle(borders[k]);
    AddItems(g->Properties(), {"Bir", "\xDDki", "\xDC\xE7"});
    g->Properties()->Items()->Items(0)->SetValue(Variant(10));
    g->Properties()->Items()->Items(1)->SetValue(Variant(20));
    g->Properties()->Items()->Items(2)->SetValue(Variant(30));
    // Each group shows a different item checked. The first starts on item 0, so the later click on
    // its item 2 is a real change.
    g->SetItemIndex(k);
    groups.push_back(g);
  }
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "radio_groups.png", 40);

  TcxRadioGroup* g = groups[0];
  TcxCustomRadioGroupButton* b = g->Buttons(2);
  const TPoint at = b->ClientToScreen(TPoint(6, b->Height() / 2));
  screen.ClickAt(at.X, at.Y);
  ASSERT_TRUE(Await([&] { return g->ItemIndex() == 2; })) << "the click chose nothing";
  EXPECT_EQ(Describe(g->EditValue()), Describe(Variant(30)));
  EXPECT_TRUE(b->Focused());
  // Standalone, the arrows go through the group's buttons in turn.
  screen.Xdotool("key Up");
  // Waits for the first key to take effect before the next is sent, so each step from 2 to 1 to 0
  // is seen by itself.
  ASSERT_TRUE(Await([&] { return g->ItemIndex() == 1; })) << "Up moved nothing";
  EXPECT_EQ(Describe(g->EditValue()), Describe(Variant(20)));
  screen.Xdotool("key Up");
  ASSERT_TRUE(Await([&] { return g->ItemIndex() == 0; }));
  EXPECT_TRUE(g->Buttons(0)->Checked());
  EXPECT_FALSE(g->Buttons(2)->Checked());
  // Lets the repaint after the last key finish, so that the screen and the capture show the same
  // state.
  Pump();
  TempDir dir;
  const std::string headless = dir.File("headless.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), headless));
  TRect where;
  // The window's place on the screen tells the comparison which part of it to hold against the
  // capture.
  GetWindowRect(f->Handle(), &where);
  const TScreenDiff d = CompareScreenWithCapture(x, where, headless);
  ASSERT_GE(d.Differing, 0) << d.Said;
  EXPECT_TRUE(d.Matches()) << d.Said;
  delete f;
  // The form was the last one made, so its entry is the last in Owned; it is removed so that the
  // form is not deleted a second time.
  Owned.pop_back();
  Pump();
  // Dropped last, after the form's windows are gone and the remaining messages have been pumped.
  SetUserBackend(nullptr);
}

} // namespace
