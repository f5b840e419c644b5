// The list box on the screen: a plain list with more rows than fit (its painted bar) and an
// owner-drawn list snapped to whole rows against their golden picture; under the private X
// server rows chosen by xdotool clicks and keys show as the selection, a binding that forbids
// changes keeps it, and the window matches its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/data/cxDataUtils.h"
#include "grid/editors/cxListBox.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// A binding whose value may be locked against changes.
class TLockedBinding : public TcxDataBinding {
  DECLARE_CLASS(TLockedBinding, TcxDataBinding)
public:
  using FactoryArg = TComponent;
  explicit TLockedBinding(TComponent* AControl) : TcxDataBinding(AControl) {}
  bool Locked = false;
  // Asked before the value is changed; answering false keeps a click or a key from moving the
  // selection.
  bool CanModifyValue() override { return !Locked; }
};
IMPLEMENT_CLASS_FACTORY(TLockedBinding, TcxDataBinding)

class TLockableListBox : public TcxListBox {
  DECLARE_CLASS(TLockableListBox, TcxListBox)
public:
  using FactoryArg = TComponent;
  // Hands its binding class to the base constructor, which creates the binding from it. This is
  // what makes the unchecked cast in Binding valid.
  explicit TLockableListBox(TComponent* AOwner)
      : TcxListBox(AOwner, TcxCustomDataBindingClass::Of<TLockedBinding>()) {}
  TLockedBinding* Binding() const { return static_cast<TLockedBinding*>(DataBinding()); }
};
IMPLEMENT_CLASS_FACTORY(TLockableListBox, TcxListBox)

// Rows drawn as a colour swatch and its name.
struct TSwatches : TObject {
  void Draw(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex, TRect ARect,
            TOwnerDrawState AState) {
    static const TColor Colors[] = {clRed, clGreen, clBlue, clYellow, clFuchsia, clTeal};
    ACanvas->Brush()->SetColor(AState.Contains(odSelected) ? clHighlight : clWindow);
    // The whole row is filled first, so no remains of an earlier state show around the swatch and
    // the text.
    ACanvas->FillRect(ARect);
    // For a row 20 high the swatch runs from Left + 2 to Left + 42 and is 16 high; the text then
    // starts at Left + 46.
    TRect swatch(ARect.Left + 2, ARect.Top + 2, ARect.Left + 2 + ARect.Height() * 2,
                 ARect.Bottom - 2);
    // The remainder lets the six colours repeat for longer lists.
    ACanvas->Brush()->SetColor(Colors[AIndex % 6]);
    ACanvas->FillRect(swatch);
    ACanvas->Font()->SetColor(AState.Contains(odSelected) ? clHighlightText : clWindowText);
    // A clear brush lets the row's background show behind the letters.
    ACanvas->Brush()->SetStyle(bsClear);
    TRect text(swatch.Right + 4, ARect.Top, ARect.Right, ARect.Bottom);
    ACanvas->DrawText(AControl->Items()->Strings(AIndex), text,
                      cxSingleLine | cxAlignVCenter | cxAlignLeft);
  }
};

// The tests use the positions: Banana is 2, Cherry 3, Damson 4, Grape 7 and Lemon 8. Grape is the
// only name with a "g" at its start, so typing that letter has one possible result.
const char* const Fruits[] = {"Apple", "Apricot", "Banana", "Cherry", "Damson",
                              "Elder", "Fig",     "Grape",  "Lemon"};

class ListBoxOnScreenTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 290, 130);
    Form->SetColor(clBtnFace);
    List = Add<TLockableListBox>(Form, "List", Bounds(10, 10, 130, 110));
    for (const char* s : Fruits) List->Items()->Add(s);
    Drawn = Add<TcxListBox>(Form, "Drawn", Bounds(150, 10, 130, 90));
    Drawn->SetListStyle(lbOwnerDrawFixed);
    Drawn->SetItemHeight(20);
    for (int i = 0; i < 4; ++i) Drawn->Items()->Add(Fruits[i]);
    Drawn->SetOnDrawItem(MakeEvent<&TSwatches::Draw>(&Swatches));
    // The height of 90 cannot stand: without the 4 pixels of the frame it leaves 86, which is not
    // a multiple of the row height 20.
    Drawn->SetIntegralHeight(true);
  }
  TForm* Form = nullptr;
  TLockableListBox* List = nullptr;
  TcxListBox* Drawn = nullptr;
  TSwatches Swatches;
};

// Returns as soon as the condition holds, and false once 5000 ms have passed; input from the X
// server arrives at its own pace.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(ListBoxOnScreenTest, APlainAndAnOwnerDrawnListLookAsTheGoldenPicture) {
  List->SetItemIndex(2);
  Drawn->SetItemIndex(1);
  Form->Show();
  Pump();
  // Fatal checks of the layout, so a wrong one is named before the pictures are compared.
  ASSERT_TRUE(List->InnerListBox()->VScrollBar()->Visible()) << "nine rows do not fit";
  ASSERT_EQ((Drawn->Height() - 4) % 20, 0) << "whole rows of the owner-drawn list";
  ExpectWindowMatchesGolden(Form->Handle(), "list_box.png");
}

TEST_F(ListBoxOnScreenTest, ClicksAndKeysOnTheDisplayChooseRowsAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is chosen on a display")) return;
  Form->Show();
  Pump();
  TcxInnerListBox* inner = List->InnerListBox();
  auto clickRow = [&](int AIndex) {
    // The rectangle is in the list's own coordinates and is turned into a screen point for
    // xdotool. The row must be scrolled into view, or the click would land elsewhere.
    const TRect r = inner->ItemRect(AIndex);
    const TPoint p = inner->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2));
    screen.Xdo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
  };

  clickRow(3);
  ASSERT_TRUE(WaitFor([&] { return List->ItemIndex() == 3; })) << "no click arrived";
  EXPECT_TRUE(List->IsFocused());
  screen.ExpectShowsCapture(Form->Handle(), "Cherry clicked");
  // Down moves to Damson; a typed "g" searches on to Grape, End goes to the last row.
  screen.Xdo("key --delay 30 Down");
  EXPECT_TRUE(WaitFor([&] { return List->ItemIndex() == 4; })) << List->ItemIndex();
  screen.Xdo("type --delay 30 g");
  EXPECT_TRUE(WaitFor([&] { return List->ItemIndex() == 7; })) << List->ItemIndex();
  screen.Xdo("key --delay 30 End");
  EXPECT_TRUE(WaitFor([&] { return List->ItemIndex() == 8; })) << List->ItemIndex();
  EXPECT_GT(inner->TopIndex(), 0) << "the last row scrolled into view";
  screen.ExpectShowsCapture(Form->Handle(), "scrolled to the last row");

  // Locked: a click and keys leave the selection where it is.
  List->Binding()->Locked = true;
  screen.Xdo("key --delay 30 Home");
  // Row 0 has been scrolled out of view, so the click goes to the first visible row, which is not
  // the selected one.
  clickRow(inner->TopIndex());
  Pump();
  screen.Xdo("key --delay 30 Up");
  // Nothing may change: a second of the X server's pace is given for a wrong change to show.
  EXPECT_FALSE(PumpUntil([&] { return List->ItemIndex() != 8; }, nullptr, 1000));
  EXPECT_EQ(List->ItemIndex(), 8);
  screen.ExpectShowsCapture(Form->Handle(), "locked");

  // The fixture frees the forms in Owned, so the form is taken off that list before it is deleted
  // here; otherwise it would be freed twice.
  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}

TEST_F(ListBoxOnScreenTest, ARowChosenOnTheDisplayIsWrittenIntoTheBoundField) {
  TClientDataSet orders(nullptr);
  orders.FieldDefs()->Add("fruit", ftString, 20);
  orders.CreateDataSet();
  orders.AppendRecord({"Banana"});
  // Makes the appended record the current one, which the bound list shows.
  orders.First();
  TDataSource source(nullptr);
  source.SetDataSet(&orders);
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is chosen on a display")) return;
  TForm* f = MakeForm(30, 30, 290, 130);
  f->SetColor(clBtnFace);
  auto* bound = Add<TcxDBListBox>(f, "Bound", Bounds(10, 10, 130, 110));
  for (const char* s : Fruits) bound->Items()->Add(s);
  bound->DataBinding()->SetDataSource(&source);
  bound->DataBinding()->SetDataField("fruit");
  // Gives Tab a control to move to, so that the bound list loses the focus.
  auto* next = Add<TcxListBox>(f, "Next", Bounds(150, 10, 130, 110));
  next->Items()->Add("Next");
  f->Show();
  Pump();
  // The list finds its row by comparing the field's text with its items.
  ASSERT_EQ(bound->ItemIndex(), 2) << "the field's Banana";

  TcxInnerListBox* inner = bound->InnerListBox();
  const TRect r = inner->ItemRect(0);
  const TPoint p = inner->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2));
  screen.Xdo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return bound->ItemIndex() == 0; })) << "no click arrived";
  // Choosing a row already puts the dataset into edit state, while the field keeps its old value
  // until the focus leaves.
  EXPECT_EQ(orders.State(), dsEdit);
  EXPECT_EQ(orders.FieldByName("fruit")->AsString(), "Banana") << "not before the list is left";
  screen.ExpectShowsCapture(f->Handle(), "Apple chosen");
  // Tab leaves the list: the choice goes into the field.
  screen.Xdo("key --delay 30 Tab");
  EXPECT_TRUE(WaitFor([&] { return orders.FieldByName("fruit")->AsString() == "Apple"; }))
      << orders.FieldByName("fruit")->AsString();
  EXPECT_TRUE(next->IsFocused());
  screen.ExpectShowsCapture(f->Handle(), "left");

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  // The bound list refers to the data source, a local of this test, so the form has to go before
  // the source and the dataset do.
  delete f;
  Pump();
}
