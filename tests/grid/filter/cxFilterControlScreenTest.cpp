// The builder control on the private X server: a condition added through the row menu, its
// field and operator chosen from their lists and its value typed into the in-place editor, all by
// injected input through the real message loop; the screen shows the rows as the headless capture
// and the golden picture do, a value under the pointer is repainted hot with its row alone, and
// the filter applied selects the linked component's records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlListBox.h"
#include "grid/filter/cxFilterControlView.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/grid/filter/FilterScreenScript.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

class FilterControlScreenTest : public FormsTest {};

} // namespace

TEST_F(FilterControlScreenTest, AConditionBuiltByMenuListsAndTypingIsShownAndApplied) {
  TPrivateDisplay screen(800, 600);
  if (!screen.StartDisplayOnly("; the builder is not shown on a display")) return;
  InjectMouse(790, 590);
  TTestFilterable link(nullptr, 100);
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                 std::make_unique<TcxTextEditProperties>(nullptr));
  link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                 std::make_unique<TcxTextEditProperties>(nullptr));
  link.DC.AddRows(
      {{Variant("ab"), Variant(1)}, {Variant("b"), Variant(5)}, {Variant("abc"), Variant(10)}});
  TForm* f = MakeForm(40, 40, 460, 200);
  f->SetColor(clBtnFace);
  f->SetCaption("Filter builder");
  auto* fc = Add<TcxFilterControl>(f, "FC", Bounds(10, 10, 440, 180));
  fc->SetLinkComponent(&link);
  f->Show();
  Pump();
  // The first comparison brings the window onto the X server.
  auto expectScreenAsCapture = [&](const char* When) {
    screen.ExpectShowsCapture(f->Handle(), When, [&] { Pump(); });
  };
  expectScreenAsCapture("shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  TcxCustomFilterControlModel* m = fc->Model();

  // The root's button opens the row menu; its first item adds a condition.
  TMenuIdleSteps steps;
  steps.Run({[&] { screen.Xdo("key Down Return"); }, [] {}, [] {}});
  const TRect button = fc->ViewInfo()->RowLayout(0).ButtonRect;
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(button)) + " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return m->RowCount() == 2; })) << "no condition added";
  auto* condition = static_cast<TcxConditionViewInfo*>(m->Rows(1));
  EXPECT_EQ(condition->ItemText(), "Caption Name");
  EXPECT_EQ(condition->Operator(), fcoLike); // a text item starts with "like"

  // The field list: "Caption Count", the second entry.
  auto pickEntry = [&](const TRect& Element, int Entry, TcxFilterControlPopupMode Mode,
                       const char* Golden) {
    screen.Xdo("mousemove " + ScreenAt(fc, Centre(Element)) + " click 1");
    ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == Mode; }));
    ExpectListDroppedDown(screen, fc, Element, Golden ? Golden : "a list", Golden);
    // The list reaches past the builder's bottom edge: it is not cut by the builder.
    if (Golden) {
      TRect list, builder;
      GetWindowRect(fc->ListPopup()->Handle(), &list);
      GetWindowRect(fc->Handle(), &builder);
      EXPECT_GT(list.Bottom, builder.Bottom);
    }
    TcxFilterControlListBox* list = fc->ListBox();
    const int h = list->GetItemHeight();
    screen.Xdo("mousemove " + ScreenAt(list, TPoint(10, Entry * h + h / 2)) + " click 1");
    ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmNone; }));
  };
  pickEntry(fc->ViewInfo()->RowLayout(1).ItemRect, 1, fpmFieldList, nullptr);
  EXPECT_EQ(condition->ItemText(), "Caption Count");
  EXPECT_EQ(condition->Operator(), fcoEqual);
  // The operator list of an integer item: equals, does not equal, less, less or equal,
  // greater, ...; "is greater than" is the fifth entry.
  pickEntry(fc->ViewInfo()->RowLayout(1).OperatorRect, 4, fpmOperatorList,
            "filter_control_operator_list.png");
  EXPECT_EQ(condition->Operator(), fcoGreater);

  // Without a window manager the keyboard focus of the closed menu's window goes to no window;
  // as a window manager would, it is given back to the form.
  screen.Xdo("search --name 'Filter builder' windowfocus");
  PumpUntil([] { return false; }, nullptr, 300);
  // The value: a click opens the editor, the digit is typed and Enter stores it.
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(fc->ViewInfo()->RowLayout(1).ValueRects.at(0))) +
             " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmValueEdit; }));
  screen.Xdo("type --delay 30 4");
  screen.Xdo("key Return");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmNone; }));
  EXPECT_EQ(VarToStr(condition->Values()->Items(0)->Value), "4");
  screen.Xdo("mousemove 790 590");
  Pump();

  // The screen shows what the headless capture shows, and that is the golden picture.
  expectScreenAsCapture("the condition built");
  ExpectWindowMatchesGolden(f->Handle(), "filter_control_condition.png");

  // The pointer resting on the value makes it hot: only its row is laid out and repainted, and
  // the screen shows that as the capture does; leaving it repaints the row as it was.
  const int laid = fc->ViewInfo()->RowLayoutCount();
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(fc->ViewInfo()->RowLayout(1).ValueRects.at(0))));
  ASSERT_TRUE(WaitOnDisplay([&] { return m->HotElement() == fhtValue; }));
  EXPECT_EQ(fc->ViewInfo()->RowLayoutCount() - laid, 1);
  expectScreenAsCapture("the value hot");
  screen.Xdo("mousemove 790 590");
  ASSERT_TRUE(WaitOnDisplay([&] { return m->HotElement() == fhtNone; }));
  expectScreenAsCapture("the value left");
  ExpectWindowMatchesGolden(f->Handle(), "filter_control_condition.png");

  fc->ApplyFilter();
  EXPECT_EQ(link.DC.FilteredRecords(), (std::vector<int>{1, 2}));
  EXPECT_EQ(m->GetFilterText(), "(Count > 4)");

  fc->SetLinkComponent(nullptr);
  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}
