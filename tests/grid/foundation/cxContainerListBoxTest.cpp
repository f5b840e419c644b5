// The inner list box: its painted bars follow the system bars (place, range, page, position),
// scrolling through a painted bar moves the list, and clicks and keys reach the container.

#include <gtest/gtest.h>

#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/forms/StdCtrls.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class TListContainer : public TcxContainer {
public:
  explicit TListContainer(TComponent* AOwner) : TcxContainer(AOwner) {
    List = new TcxCustomInnerListBox(this);
    List->SetContainer(this);
    List->SetParent(this);
    SetInnerControl(List);
  }
  TcxCustomInnerListBox* List;
  using TcxContainer::SetInnerControl;
};

class TKeys : public TObject {
public:
  std::vector<std::string> Log;
  void Press(TObject* Sender, char& Key) {
    Log.push_back(static_cast<TComponent*>(Sender)->Name() + " " + std::to_string(int(Key)));
  }
  void Down(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    Log.push_back(static_cast<TComponent*>(Sender)->Name() + " down " + std::to_string(X) + "," +
                  std::to_string(Y));
  }
};

class InnerListBoxTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TListContainer* C = nullptr;
  TcxCustomInnerListBox* L = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 400, 300);
    C = Add<TListContainer>(Form, "C", Bounds(10, 10, 150, 100));
    L = C->List;
    L->SetName("L");
    Form->Show();
    C->ShortRefreshContainer(false);
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
};

TEST_F(InnerListBoxTest, ThePaintedBarLiesOverTheSystemBarWithItsRange) {
  EXPECT_EQ(L->BoundsRect(), TRect(2, 2, 148, 98));
  for (int i = 0; i < 3; ++i) L->Items()->Add("item " + std::to_string(i));
  Pump();
  EXPECT_FALSE(L->VScrollBar()->Visible());
  for (int i = 3; i < 40; ++i) L->Items()->Add("item " + std::to_string(i));
  Pump();
  TcxScrollBar* bar = L->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Parent(), C);
  SCROLLBARINFO info{};
  ASSERT_TRUE(GetScrollBarInfo(L->Handle(), OBJID_VSCROLL, &info));
  TRect system = info.rcScrollBar;
  MapWindowRect(nullptr, C->Handle(), system);
  EXPECT_EQ(bar->BoundsRect(), system);
  EXPECT_TRUE(bar->Enabled());
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(L->Handle(), SB_VERT, &si));
  EXPECT_EQ(bar->Max(), si.nMax);
  EXPECT_EQ(bar->PageSize(), int(si.nPage));
  // Scrolling through the painted bar moves the list; the bar shows where the list went.
  int pos = bar->Position();
  bar->OnScroll()(bar, scLineDown, pos);
  EXPECT_EQ(L->TopIndex(), 1);
  EXPECT_EQ(pos, 1);
  pos = 0;
  bar->OnScroll()(bar, scPageDown, pos);
  EXPECT_EQ(pos, L->TopIndex());
  EXPECT_GT(L->TopIndex(), 1);
  // Emptied again: the painted bar goes with the system bar.
  L->Items()->Clear();
  Pump();
  EXPECT_FALSE(bar->Visible());
}

TEST_F(InnerListBoxTest, ClicksAndKeysReachTheContainerFirst) {
  TKeys keys;
  C->SetOnMouseDown(MakeEvent<&TKeys::Down>(&keys));
  C->SetOnKeyPress(MakeEvent<&TKeys::Press>(&keys));
  L->SetOnKeyPress(MakeEvent<&TKeys::Press>(&keys));
  for (int i = 0; i < 5; ++i) L->Items()->Add("item");
  TPoint p = At(L, 20, 5);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(keys.Log, (std::vector<std::string>{"C down 22,7"}));
  EXPECT_TRUE(L->Focused());
  // Enter reaches the container only; a plain character both; Tab neither.
  keys.Log.clear();
  L->Perform(WM_CHAR, '\r', 0);
  L->Perform(WM_CHAR, 'a', 0);
  L->Perform(WM_CHAR, '\t', 0);
  EXPECT_EQ(keys.Log, (std::vector<std::string>{"C 13", "C 97", "L 97"}));
  EXPECT_EQ(L->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTTAB),
            DLGC_WANTCHARS | DLGC_WANTTAB);
  // Tab in the list moves the focus on as the container decides.
  auto* next = Add<TEdit>(Form, "Next", Bounds(200, 10, 50, 20));
  L->Perform(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(next->Focused());
}

} // namespace

namespace {
// A list that scrolls sideways too.
class TWideList : public TcxCustomInnerListBox {
public:
  using TcxCustomInnerListBox::TcxCustomInnerListBox;

protected:
  void CreateParams(TCreateParams& Params) override {
    TcxCustomInnerListBox::CreateParams(Params);
    Params.Style |= WS_HSCROLL;
  }
};

TEST_F(InnerListBoxTest, TheCornerBetweenThePaintedBarsIsRepaintedWhenTheListMoves) {
  auto* wide = new TWideList(C);
  wide->SetContainer(C);
  wide->SetParent(C);
  C->SetInnerControl(wide);
  L->SetVisible(false);
  L = wide;
  C->ShortRefreshContainer(false);
  for (int i = 0; i < 40; ++i) L->Items()->Add("item " + std::to_string(i));
  L->SetHorzExtent(600);
  Pump();
  ASSERT_TRUE(L->HScrollBar()->Visible() && L->VScrollBar()->Visible());
  TRect grip;
  L->GetSizeGripRect(grip);
  ASSERT_FALSE(IsRectEmpty(&grip));
  // In window coordinates of the list box (it has no border of its own).
  const int x = grip.Left + 2, y = grip.Top + 2;
  HDC dc = GetWindowDC(L->Handle());
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  TRect r = grip;
  FillRect(dc, &r, red);
  DeleteObject(red);
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 0, 0));
  L->SetBounds(L->Left() + 1, L->Top(), L->Width(), L->Height());
  EXPECT_EQ(GetPixel(dc, x, y), ColorToRGB(clBtnFace));
  ReleaseDC(L->Handle(), dc);
}
} // namespace
