// The dataset filter control on the private X server with "like" switched off: a condition added
// through the row menu starts on "equals" on the dataset's text field, its operator list offers
// no "like", and the value typed into the in-place editor gives the control's filter text. All by
// injected input through the real message loop; the screen shows what the headless capture and
// the golden picture do.

#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxEdit.h"
#include "grid/filter/cxDBFilterControl.h"
#include "grid/filter/cxFilterControlListBox.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/filter/FilterScreenScript.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

class DBFilterControlScreenTest : public FormsTest {};

} // namespace

TEST_F(DBFilterControlScreenTest, WithoutLikeANewTextConditionStartsOnEquals) {
  TPrivateDisplay screen(800, 600);
  if (!screen.StartDisplayOnly("; the control is not shown on a display")) return;
  InjectMouse(790, 590);
  TClientDataSet data(nullptr);
  data.FieldDefs()->Add("firma", ftString, 20);
  data.FieldDefs()->Add("adet", ftInteger);
  data.CreateDataSet();
  TForm* f = MakeForm(40, 40, 460, 200);
  f->SetColor(clBtnFace);
  f->SetCaption("Dataset filter");
  auto* fc = Add<TcxDBFilterControl>(f, "FC", Bounds(10, 10, 440, 180));
  fc->FilterOptions()->SetSupportedLike(false);
  fc->SetDataSet(&data);
  f->Show();
  Pump();
  auto expectScreenAsCapture = [&](const char* When) {
    screen.ExpectShowsCapture(f->Handle(), When, [&] { Pump(); });
  };
  expectScreenAsCapture("shown");
  TcxCustomFilterControlModel* m = fc->Model();

  // The root's button opens the row menu; its first item adds a condition on the first field.
  TMenuIdleSteps steps;
  steps.Run({[&] { screen.Xdo("key Down Return"); }, [] {}, [] {}});
  const TRect button = fc->ViewInfo()->RowLayout(0).ButtonRect;
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(button)) + " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return m->RowCount() == 2; })) << "no condition added";
  auto* condition = static_cast<TcxConditionViewInfo*>(m->Rows(1));
  EXPECT_EQ(condition->ItemText(), "firma");
  EXPECT_EQ(condition->Operator(), fcoEqual);

  // The operator list shows no "like" and no "not like".
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(fc->ViewInfo()->RowLayout(1).OperatorRect)) +
             " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmOperatorList; }));
  ExpectListDroppedDown(screen, fc, fc->ViewInfo()->RowLayout(1).OperatorRect, "the operator list",
                        "db_filter_control_operators.png");
  TcxFilterControlListBox* list = fc->ListBox();
  std::vector<std::string> offered;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    AnsiString text;
    list->GetItemText(i, text); // the list holds empty rows and asks for their texts
    offered.push_back(text);
  }
  ASSERT_EQ(offered.size(), 12u);
  EXPECT_EQ(offered.front(), "equals");
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "like"), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "not like"), 0);
  // "equals" again, the first entry.
  const int h = list->GetItemHeight();
  screen.Xdo("mousemove " + ScreenAt(list, TPoint(10, h / 2)) + " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmNone; }));

  // The value typed into the in-place editor.
  screen.Xdo("search --name 'Dataset filter' windowfocus");
  PumpUntil([] { return false; }, nullptr, 300);
  screen.Xdo("mousemove " + ScreenAt(fc, Centre(fc->ViewInfo()->RowLayout(1).ValueRects.at(0))) +
             " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmValueEdit; }));
  screen.Xdo("type --delay 30 Mavi");
  screen.Xdo("key Return");
  ASSERT_TRUE(WaitOnDisplay([&] { return fc->PopupMode() == fpmNone; }));
  EXPECT_EQ(VarToStr(condition->Values()->Items(0)->Value), "Mavi");
  EXPECT_EQ(fc->GetFilterText(), "(firma = 'Mavi')");

  fc->SetDataSet(nullptr);
  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}
