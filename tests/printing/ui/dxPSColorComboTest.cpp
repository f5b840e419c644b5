// The colour combo: its list, the colour value, the lookup by RGB, the custom entry and its
// picker, the list's events, and the custom colours kept in the registry.

#include "PSControlsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

struct TComboLog : public TObject {
  std::vector<std::string> Lines;
  bool PickResult = true;
  TColor PickColor = clNone;
  TColor PickedFrom = -1;
  void Changed(TObject* S) {
    Lines.push_back("change:" + static_cast<TdxPSColorCombo*>(S)->Text());
  }
  void Clicked(TObject*) { Lines.push_back("click"); }
  bool Pick(TColor& Color) {
    Lines.push_back("pick");
    PickedFrom = Color;
    if (PickResult) Color = PickColor;
    return PickResult;
  }
  void GetPicker(TObject*, TdxSelectColorProc& Proc) {
    Proc = TdxSelectColorProc::Bind<&TComboLog::Pick>(this);
  }
  void Name(TObject*, int Index, TColor, TdxColorKind Kind, AnsiString& AName) {
    if (Kind == ckCustom) AName = "Mine";
    else if (Index == 3) AName = "Third";
  }
};

class dxPSColorComboTest : public PSControlsTest {
protected:
  TdxPSColorCombo* Combo = nullptr;
  TComboLog Log;
  void SetUp() override {
    PSControlsTest::SetUp();
    Combo = Add<TdxPSColorCombo>("Colors", 10, 10, 160, 22);
    Combo->SetOnChange(MakeEvent<&TComboLog::Changed>(&Log));
    Combo->SetOnClick(MakeEvent<&TComboLog::Clicked>(&Log));
    Combo->SetOnGetSelectColorProc(MakeEvent<&TComboLog::GetPicker>(&Log));
  }
  void TearDown() override {
    ReleasedxPSColorDialog(); // inside this test's registry store
    PSControlsTest::TearDown();
  }
  void Focus() {
    ShowForm();
    Combo->SetFocus();
    Pump();
  }
  int IndexOfName(const char* Name) { return Combo->Items()->IndexOf(Name); }
};

TEST_F(dxPSColorComboTest, ListsAutoPureSystemAndCustomColours) {
  Combo->SetShowAutoColor(true);
  ASSERT_EQ(Combo->Items()->Count(), 47);
  EXPECT_EQ(Combo->Items()->Strings(0), "Auto");
  EXPECT_EQ(Combo->ItemColor(0), clWindowText);
  EXPECT_TRUE(Combo->IsAutoIndex(0));
  // A few pure colours at their places (red in the low byte).
  EXPECT_EQ(Combo->Items()->Strings(1), "Black");
  EXPECT_EQ(Combo->ItemColor(IndexOfName("Money Green")), TColor(0xC0DCC0));
  EXPECT_EQ(Combo->ItemColor(IndexOfName("Sky Blue")), TColor(0xF0CAA6));
  EXPECT_EQ(Combo->ItemColor(IndexOfName("Red")), clRed);
  EXPECT_EQ(Combo->Items()->Strings(20), "White");
  // The system colours in index order.
  EXPECT_EQ(Combo->Items()->Strings(21), "ScrollBar");
  EXPECT_EQ(Combo->ItemColor(21), clScrollBar);
  EXPECT_EQ(Combo->ItemColor(IndexOfName("Window Text")), clWindowText);
  EXPECT_EQ(Combo->ItemColor(IndexOfName("3DDk Shadow")), cl3DDkShadow);
  EXPECT_EQ(Combo->Items()->Strings(45), "InfoBk");
  EXPECT_EQ(Combo->ItemColor(45), clInfoBk);
  EXPECT_EQ(Combo->Items()->Strings(46), "Custom...");
  EXPECT_EQ(Combo->ItemColor(46), clNone);
  EXPECT_TRUE(Combo->IsCustomIndex(46));
  EXPECT_EQ(Combo->ItemIndex(), 0);
  // The groups come and go; an empty set of groups is the pure colours.
  Combo->SetShowAutoColor(false);
  Combo->SetColorTypes({ctSystem});
  EXPECT_EQ(Combo->Items()->Count(), 26);
  Combo->SetColorTypes({});
  EXPECT_EQ(Combo->ColorTypes(), TdxColorTypes{ctPure});
  Combo->SetShowCustomColor(false);
  EXPECT_EQ(Combo->Items()->Count(), 20);
  // The drop-down shows every row.
  Combo->SetColorTypes({ctPure, ctSystem});
  Combo->SetShowAutoColor(true);
  Combo->SetShowCustomColor(true);
  Focus();
  Press(VK_F4);
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->DropDownCount(), 47);
  Press(VK_ESCAPE);
}

TEST_F(dxPSColorComboTest, ColorValueSelectsTheItemOrFillsTheCustomEntry) {
  Combo->SetColorValue(clSilver);
  EXPECT_EQ(Combo->Text(), "Silver");
  Combo->SetColorValue(clHighlight);
  EXPECT_EQ(Combo->Text(), "Highlight");
  EXPECT_EQ(Combo->ColorValue(), clHighlight);
  // A colour of no item goes into the custom entry.
  Combo->SetColorValue(TColor(0x123456));
  EXPECT_EQ(Combo->ItemIndex(), Combo->Items()->Count() - 1);
  EXPECT_EQ(Combo->ColorValue(), TColor(0x123456));
  // Without the custom entry the selection stays.
  Combo->SetShowCustomColor(false);
  Combo->SetColorValue(clRed);
  Combo->SetColorValue(TColor(0x654321));
  EXPECT_EQ(Combo->ColorValue(), clRed);
}

TEST_F(dxPSColorComboTest, FindColorIndexComparesByRGB) {
  Combo->SetShowAutoColor(true);
  struct {
    TColor Color;
    const char* Finds;
  } cases[] = {
      {clRed, "Red"},
      // A system colour whose RGB a pure colour has finds the pure colour, listed first.
      {clWindow, "White"},
      {clInfoBk, "InfoBk"},
      {TColor(0x00000000), "Auto"}, // the auto entry holds clWindowText: black
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Finds);
    EXPECT_EQ(Combo->FindColorIndex(c.Color), IndexOfName(c.Finds));
  }
  EXPECT_EQ(Combo->FindColorIndex(TColor(0x010203)), -1);
  // Recreating the window keeps the selected colour by its RGB value.
  Focus();
  Combo->SetColorValue(clSilver);
  Combo->SetAutoColorText("Automatic");
  EXPECT_EQ(Combo->Text(), "Silver");
  Combo->SetColorValue(clWindow);
  EXPECT_EQ(Combo->Text(), "Window");
  Combo->SetShowAutoColor(false);
  EXPECT_EQ(Combo->Text(), "White");
}

TEST_F(dxPSColorComboTest, TheCustomEntryRunsThePickerAndKeepsItsChoice) {
  const int custom = Combo->Items()->Count() - 1;
  Combo->SetColorValue(clRed);
  // Chosen: a colour of no item goes into the custom entry.
  Combo->SetItemIndex(custom);
  Log.PickColor = TColor(0x336699);
  Combo->Click();
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"pick", "click"}));
  EXPECT_EQ(Log.PickedFrom, clNone);
  EXPECT_EQ(Combo->ColorValue(), TColor(0x336699));
  // Cancelled: the entry keeps the colour it held.
  Log.PickResult = false;
  Combo->Click();
  EXPECT_EQ(Combo->ColorValue(), TColor(0x336699));
  EXPECT_EQ(Combo->ItemIndex(), custom);
  // A colour that an item holds selects that item.
  Log.PickResult = true;
  Log.PickColor = clLime;
  Combo->Click();
  EXPECT_EQ(Combo->Text(), "Lime");
  // Names may come from the handler.
  Combo->SetOnGetColorName(MakeEvent<&TComboLog::Name>(&Log));
  AnsiString name;
  Combo->GetColorName(custom, name);
  EXPECT_EQ(name, "Mine");
  Combo->GetColorName(3, name);
  EXPECT_EQ(name, "Third");
  Combo->GetColorName(4, name);
  EXPECT_EQ(name, Combo->Items()->Strings(4));
}

TEST_F(dxPSColorComboTest, TheListReportsChangesAndAClickOnlyForAConfirmedChoice) {
  Focus();
  // Keys with the list closed change the selection: OnChange, no click.
  Press(VK_DOWN);
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"change:Olive"});
  Log.Lines.clear();
  // Chosen in the open list: the change, then the click.
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"change:Teal", "click"}));
  Log.Lines.clear();
  // Cancelled: no click.
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_TRUE(Log.Lines.empty());
  // A click on a row of the open list.
  Press(VK_F4);
  const HWND list = Combo->ListHandle();
  ASSERT_NE(list, nullptr);
  TPoint p{5, Combo->ItemHeight() * 4 + Combo->ItemHeight() / 2};
  ClientToScreen(list, &p);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"change:Money Green", "click"}));
  Log.Lines.clear();
  // Enter on the custom entry with the list closed runs the picker.
  Combo->SetItemIndex(Combo->Items()->Count() - 1);
  Log.PickColor = TColor(0x102030);
  Press(VK_RETURN);
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"pick", "click"}));
  EXPECT_EQ(Combo->ColorValue(), TColor(0x102030));
}

TEST_F(dxPSColorComboTest, ItemsAreDrawnWithASwatchAndTheAutoEntrySetApart) {
  Combo->SetShowAutoColor(true);
  Combo->SetColorValue(clRed);
  ShowForm();
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
  // The swatch of the text part, 2 pixels in, 22 wide: red inside its shadow frame.
  const TPoint origin = Combo->ClientToScreen(Point(0, 0));
  const int x0 = origin.X - Form->Left(), y0 = origin.Y - Form->Top();
  auto at = [&](int X, int Y) { return px[size_t((y0 + Y) * w + x0 + X)] & 0xFFFFFF; };
  EXPECT_EQ(at(10, Combo->ItemHeight() / 2), 0xFF0000u);
  EXPECT_EQ(at(27, Combo->ItemHeight() / 2), 0xFFFFFFu); // the gap before the name
  // The item height follows the font: half again its character height, at least 10.
  Combo->Font()->SetHeight(-20);
  EXPECT_EQ(Combo->ItemHeight(), 30);
  Combo->Font()->SetHeight(-5);
  EXPECT_EQ(Combo->ItemHeight(), 10);
}

// Custom colours in a registry store of the test's own.
TEST_F(dxPSColorComboTest, CustomColoursRoundTripThroughTheRegistry) {
  const AnsiString key = dxPSCustomColorsKey;
  TColorDialog* shared = dxPSColorDialog();
  // A missing key leaves the list as the platform made it.
  const AnsiString initial = shared->CustomColors()->Text();
  LoadCustomColors(shared, key);
  EXPECT_EQ(shared->CustomColors()->Text(), initial);
  shared->CustomColors()->Clear();
  shared->CustomColors()->Add("ColorA=FF8000");
  shared->CustomColors()->Add("no separator");
  shared->CustomColors()->Add("ColorB=102030");
  ReleasedxPSColorDialog(); // the end of the run: written back
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadString("ColorA"), "FF8000");
    EXPECT_EQ(reg.ReadString("ColorB"), "102030");
    EXPECT_FALSE(reg.ValueExists("no separator"));
    // A value that is not a string is skipped when the list is read.
    reg.WriteInteger("ColorC", 7);
  }
  // The next run reads them.
  TColorDialog* next = dxPSColorDialog();
  EXPECT_NE(next->CustomColors()->IndexOf("ColorA=FF8000"), -1);
  EXPECT_NE(next->CustomColors()->IndexOf("ColorB=102030"), -1);
  EXPECT_EQ(next->CustomColors()->Count(), 2);
  // Saving replaces the key: a colour taken out of the list leaves the registry too.
  next->CustomColors()->Clear();
  next->CustomColors()->Add("ColorD=ABCDEF");
  SaveCustomColors(next, key);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, false));
  EXPECT_FALSE(reg.ValueExists("ColorA"));
  EXPECT_FALSE(reg.ValueExists("ColorC"));
  EXPECT_EQ(reg.ReadString("ColorD"), "ABCDEF");
}

} // namespace
