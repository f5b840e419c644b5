// The combo box: keys and first letters choose items, the list drops down below the control and
// a click in it chooses without taking the focus.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"

namespace {
struct TComboEvents : TObject {
  Lines Log;
  static TCustomComboBox* C(TObject* S) { return static_cast<TCustomComboBox*>(S); }
  void Change(TObject* S) { Log.push_back("Change:" + C(S)->Text()); }
  void Select(TObject*) { Log.push_back("Select"); }
  void DropDown(TObject*) { Log.push_back("DropDown"); }
  void CloseUp(TObject*) { Log.push_back("CloseUp"); }
};
} // namespace

TEST_F(FormsTest, ComboBoxChoosesByKeysAndFromItsList) {
  TComboEvents ev;
  TForm* f = MakeForm(30, 30, 220, 150);
  auto* c = Add<TComboBox>(f, "C", Bounds(10, 10, 150, 21));
  c->SetStyle(csDropDownList);
  for (const char* s : {"Ankara", "Bursa", "Izmir", "Istanbul"}) c->Items()->Add(s);
  c->SetOnChange(MakeEvent<&TComboEvents::Change>(&ev));
  c->SetOnSelect(MakeEvent<&TComboEvents::Select>(&ev));
  c->SetOnDropDown(MakeEvent<&TComboEvents::DropDown>(&ev));
  c->SetOnCloseUp(MakeEvent<&TComboEvents::CloseUp>(&ev));
  f->SetActiveControl(c);
  f->Show();
  Pump();
  c->SetItemIndex(0); // in code: no events
  EXPECT_EQ(c->Text(), "Ankara");
  InjectKeyPress(VK_DOWN);
  Pump();
  InjectText("ii");
  Pump();
  EXPECT_EQ(ev.Log, (Lines{"Change:Bursa", "Select", "Change:Izmir", "Select", "Change:Istanbul",
                           "Select"}));
  EXPECT_EQ(c->ItemIndex(), 3);

  ev.Log.clear();
  InjectKeyPress(VK_F4);
  Pump();
  ASSERT_TRUE(c->DroppedDown());
  COMBOBOXINFO info;
  ASSERT_TRUE(GetComboBoxInfo(c->Handle(), &info));
  ASSERT_TRUE(info.hwndList);
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  TRect lr;
  GetWindowRect(info.hwndList, &lr);
  EXPECT_EQ(lr.Top, c->ClientToScreen(Point(0, c->Height())).Y);
  // A click on the first row chooses it; the focus stays with the combo box.
  InjectMouse(lr.Left + 5, lr.Top + 5, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_EQ(ev.Log, (Lines{"DropDown", "CloseUp", "Change:Ankara", "Select"}));
  // Text assigned in code picks the matching item.
  c->SetText("Izmir");
  EXPECT_EQ(c->ItemIndex(), 2);
}
