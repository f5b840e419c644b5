// The text edit on the screen: an unfocused editor against its golden picture, and under the
// private X server text typed with xdotool completing from the lookup items, the caret and the
// selected tail as the keys left them, the window matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "grid/editors/cxTextEdit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

class TextEditScreenTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxTextEdit* Edit = nullptr;
  TcxTextEdit* Other = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 180, 70);
    Form->SetColor(clBtnFace);
    Edit = Add<TcxTextEdit>(Form, "Edit", Bounds(10, 10, 160, 21));
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 40, 160, 21));
    for (const char* s : {"Apple", "Apricot", "Banana"})
      static_cast<TcxCustomTextEditProperties*>(Edit->OwnProperties())->LookupItems()->Add(s);
    Other->SetEditValue(Variant(AnsiString("Apricot")));
  }
};

// The X server works at its own pace: up to five seconds.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(TextEditScreenTest, UnfocusedEditorsLookAsTheGoldenPicture) {
  Edit->SetEditValue(Variant(AnsiString("Banana")));
  Form->Show();
  Pump();
  ExpectWindowMatchesGolden(Form->Handle(), "text_edit.png");
}

TEST_F(TextEditScreenTest, TypedTextCompletesOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is typed on a display")) return;
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  auto text = [](TcxCustomTextEdit* E) {
    AnsiString s;
    E->GetDisplayText(s);
    return s;
  };
  TcxCustomInnerTextEdit* inner = Edit->InnerTextEdit();
  const TPoint in = inner->ClientToScreen(Point(40, 8));
  screen.ClickAt(in);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  // "ap" completes to Apple with its tail selected; "r" goes on to Apricot.
  xdo("type --delay 30 'ap'");
  EXPECT_TRUE(WaitFor([&] { return text(Edit) == "Apple" && inner->SelStart() == 2; }))
      << text(Edit);
  EXPECT_EQ(inner->SelLength(), 3);
  xdo("type --delay 30 'r'");
  EXPECT_TRUE(WaitFor([&] { return text(Edit) == "Apricot"; })) << text(Edit);
  EXPECT_EQ(inner->SelStart(), 3);
  EXPECT_EQ(inner->SelLength(), 4);
  // Right takes the completion: the caret goes to the end, nothing selected.
  xdo("key --delay 30 Right");
  EXPECT_TRUE(WaitFor([&] { return inner->SelLength() == 0 && inner->SelStart() == 7; }));
  EXPECT_EQ(Edit->LookupData()->ItemIndex(), 1);

  screen.ExpectShowsCapture(Form->Handle(), "typed");

  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}
