// An owner-drawn separator of a popup menu is measured and drawn by its owner, as every other
// owner-drawn item: skinned menus give their separators a height and a look of their own.

#include "FormsTestSupport.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinMenus.h"
#include "tests/support/MenuIdleSteps.h"

namespace {

class TSeparatorLook : public TObject {
public:
  int Drawn = 0;
  void Measure(TObject*, TCanvas*, int& W, int& H) {
    W = 90;
    H = 3;
  }
  void Draw(TObject*, TCanvas* C, TRect R, bool) {
    ++Drawn;
    C->Brush()->SetColor(clRed);
    C->FillRect(R);
  }
};

TEST_F(FormsTest, AnOwnerDrawnSeparatorTakesTheSizeAndLookItsOwnerGives) {
  TForm* f = MakeForm(100, 100, 200, 100);
  f->Show();
  Pump();
  TPopupMenu m(nullptr);
  m.SetOwnerDraw(true);
  TSeparatorLook look;
  for (const char* caption : {"Bir", "-", "Iki"}) {
    auto* i = new TMenuItem(&m);
    i->SetCaption(caption);
    m.Items()->Add(i);
  }
  m.Items()->Items(1)->SetOnMeasureItem(MakeEvent<&TSeparatorLook::Measure>(&look));
  m.Items()->Items(1)->SetOnDrawItem(MakeEvent<&TSeparatorLook::Draw>(&look));
  TRect separator, after;
  TMenuIdleSteps idle;
  idle.Run({[&] {
    GetMenuItemRect(nullptr, m.Items()->Handle(), 1, &separator);
    GetMenuItemRect(nullptr, m.Items()->Handle(), 2, &after);
    EndMenu();
  }});
  m.Popup(150, 150);
  EXPECT_EQ(separator.Height(), 3);
  EXPECT_EQ(after.Top, separator.Bottom);
  EXPECT_GE(look.Drawn, 1);
}

} // namespace
