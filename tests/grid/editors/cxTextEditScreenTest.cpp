// The editor list box on the screen: its rows against their golden picture, and under the
// private X server the row under the real pointer becoming the selected one, the window
// matching its headless capture before and after.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/rtl/StringLists.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class ListBoxScreenTest : public FormsTest {
protected:
  std::unique_ptr<TLookupEdit> Edit;
  std::unique_ptr<TItemsLookupData> Data;
  TForm* Form = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Edit = std::make_unique<TLookupEdit>(nullptr);
    for (const AnsiString& s : {AnsiString("Apple"), AnsiString("Apricot"), AnsiString("Banana"),
                                AnsiString("Cherry"), "Şeftali"_a, "Ilgın"_a})
      Edit->Props()->LookupItems()->Add(s);
    Data = std::make_unique<TItemsLookupData>(Edit.get());
    Form = MakeForm(40, 40, 160, 110);
    Form->SetColor(clBtnFace);
    Data->Initialize(Form);
    Data->PlaceListArea(Bounds(5, 5, 150, Data->GetListBox()->GetHeight(6, 0)));
    Data->SetItemIndex(1);
  }
  void TearDown() override {
    Data.reset();
    Edit.reset();
    FormsTest::TearDown();
  }
};

void Xdo(const TXvfb& X, const std::string& Args) {
  RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
}

} // namespace

TEST_F(ListBoxScreenTest, RowsLookAsTheGoldenPicture) {
  InjectMouse(790, 590);
  Form->Show();
  Pump();
  ExpectWindowMatchesGolden(Form->Handle(), "edit_list_box.png");
}

TEST_F(ListBoxScreenTest, OnTheDisplayTheRowUnderThePointerIsSelected) {
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the list is not shown on a display";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free.
  __lsan::ScopedDisabler systemLibraries;
#endif
  InjectMouse(790, 590);
  Form->Show();
  Pump();
  TempDir dir;
  const std::string headless = dir.File("headless.png");
  TRect where;
  GetWindowRect(Form->Handle(), &where);
  ASSERT_TRUE(CaptureWindowToPng(Form->Handle(), headless));
  const TScreenDiff before = CompareScreenWithCapture(x, where, headless);
  ASSERT_STREQ(UserBackend().Name(), "SDL2") << before.Said;
  EXPECT_TRUE(before.Matches()) << before.Said;

  TcxCustomEditListBox* list = Data->GetListBox();
  const int row = list->GetItemHeight();
  const TPoint p = list->ClientToScreen(Point(30, 4 * row + row / 2));
  Xdo(x, "mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
  EXPECT_TRUE(PumpUntil([&] { return list->ItemIndex() == 4; }, nullptr, 5000));
  EXPECT_EQ(Data->ListItemIndex(), 4);
  EXPECT_EQ(Data->ItemIndex(), 1); // hot tracking chooses nothing yet

  Pump();
  ASSERT_TRUE(CaptureWindowToPng(Form->Handle(), headless));
  const TScreenDiff after = CompareScreenWithCapture(x, where, headless);
  EXPECT_TRUE(after.Matches()) << after.Said;

  Data.reset(); // the list goes before the form
  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
  SetUserBackend(nullptr);
}
