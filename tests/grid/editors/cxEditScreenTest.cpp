// Editors on the screen: a form of editors in every border and button style against its golden
// picture; under the private X server, a standalone editor with two buttons driven by real
// pointer input, and an in-place editor lent to a small cell host, typed into with real keys,
// each compared with the headless capture of the same window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct TButtonClicks : TObject {
  std::vector<int> Indexes;
  void Click(TObject*, int Index) { Indexes.push_back(Index); }
};

// A host that shows one value in a cell painted through a view info, and edits it with an
// editor lent by the in-place list: a click activates the editor over the cell, the editor's
// post hands the value back.
class TCellHost : public TcxControl {
public:
  explicit TCellHost(TComponent* AOwner) : TcxControl(AOwner) {
    Style.SetBorderStyle(ebsSingle);
    Properties.Buttons()->Add()->SetKind(bkEllipsis);
    Properties.SetClearKey(VK_DELETE);
    Properties.SetValidateOnEnter(true);
  }
  ~TCellHost() override { Editor = nullptr; }
  TRect Cell() const { return TRect(4, 4, Width() - 4, 24); }
  Variant Value = Variant(AnsiString("7"));
  std::vector<std::string> Posted;
  TcxCustomEdit* Editor = nullptr;

protected:
  void Paint() override {
    Canvas()->SetBrushColor(clBtnFace);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    std::unique_ptr<TcxCustomEditViewData> vd = Properties.CreateViewData(&Style, true);
    std::unique_ptr<TcxCustomEditViewInfo> vi = Properties.GetViewInfoClass().Create();
    vd->Calculate(Canvas(), Cell(), false, vi.get(), {}, 0, TPoint(-1, -1));
    vi->Paint(Canvas());
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TcxControl::MouseDown(Button, Shift, X, Y);
    if (!PtInRect(Cell(), Point(X, Y)) || Editor) return;
    Editor = List.GetEdit(&Properties);
    Editor->SetParent(this);
    const TRect c = Cell();
    Editor->SetBounds(c.Left, c.Top, c.Width(), c.Height());
    Editor->SetEditValue(Value);
    Editor->SetOnPostEditValue(MakeEvent<&TCellHost::Post>(this));
    TcxCustomEditData* data = nullptr;
    Editor->ActivateByMouse(Shift, X, Y, data);
  }

private:
  void Post(TObject*) {
    Value = Editor->EditValue();
    Posted.push_back(Value.IsNull() ? "null" : VarToStr(Value).c_str());
  }
  TcxCustomEditProperties Properties{nullptr};
  TcxEditStyle Style{nullptr, false};
  TcxInplaceEditList List;
};

class EditScreenTest : public FormsTest {
protected:
  // Editors in each border style (top row) and each button style (bottom row).
  TForm* MakeStylesForm() {
    TForm* f = MakeForm(40, 40, 420, 90);
    f->SetColor(clBtnFace);
    const TcxEditBorderStyle borders[] = {ebsNone, ebsSingle, ebsThick,
                                          ebsFlat, ebs3D,     ebsUltraFlat};
    const TcxEditButtonStyle buttons[] = {bts3D,      btsFlat,      btsSimple,
                                          btsHotFlat, btsUltraFlat, btsDefault};
    for (int i = 0; i < 6; ++i) {
      auto* e =
          Add<TcxCustomEdit>(f, ("B" + std::to_string(i)).c_str(), Bounds(10 + i * 67, 10, 60, 22));
      e->SetAutoSize(false);
      e->Style()->SetHotTrack(false);
      e->Style()->SetTransparentBorder(false);
      e->Style()->SetBorderStyle(borders[i]);
      auto* b =
          Add<TcxCustomEdit>(f, ("S" + std::to_string(i)).c_str(), Bounds(10 + i * 67, 50, 60, 22));
      b->SetAutoSize(false);
      b->Style()->SetHotTrack(false);
      b->Style()->SetTransparentBorder(false);
      b->Style()->SetBorderStyle(ebsSingle);
      b->Style()->SetButtonStyle(buttons[i]);
      b->OwnProperties()->Buttons()->Add()->SetKind(bkDown);
      b->OwnProperties()->Buttons()->Add()->SetKind(bkEllipsis);
    }
    return f;
  }
};

// Runs the loop until Done or about five seconds passed.
bool Await(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

void Xdo(const TXvfb& X, const std::string& Args) {
  RunCommand("DISPLAY=" + X.Display() + " xdotool " + Args + " 2>&1");
}

} // namespace

TEST_F(EditScreenTest, BorderAndButtonStylesLookAsTheGoldenPicture) {
  InjectMouse(790, 590);
  TForm* f = MakeStylesForm();
  f->Show();
  Pump();
  ExpectWindowMatchesGolden(f->Handle(), "edit_styles.png");
}

TEST_F(EditScreenTest, OnTheDisplayButtonsAndTheInplaceEditorFollowRealInput) {
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; the editors are not shown on a display";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free; the headless suites
  // check the editors' own leaks.
  __lsan::ScopedDisabler systemLibraries;
#endif
  InjectMouse(790, 590);
  TForm* f = MakeForm(40, 40, 300, 120);
  f->SetColor(clBtnFace);
  auto* e = Add<TcxCustomEdit>(f, "E", Bounds(20, 20, 160, 22));
  e->SetAutoSize(false);
  e->Style()->SetButtonStyle(bts3D);
  e->OwnProperties()->Buttons()->Add()->SetKind(bkEllipsis);
  e->OwnProperties()->Buttons()->Add()->SetKind(bkDown);
  TButtonClicks clicks;
  e->OwnProperties()->SetOnButtonClick(MakeEvent<&TButtonClicks::Click>(&clicks));
  auto* host = Add<TCellHost>(f, "Host", Bounds(20, 60, 160, 40));
  f->Show();
  Pump();

  TempDir dir;
  const std::string headless = dir.File("headless.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), headless));
  TRect where;
  GetWindowRect(f->Handle(), &where);
  const TScreenDiff d = CompareScreenWithCapture(x, where, headless);
  ASSERT_STREQ(UserBackend().Name(), "SDL2") << d.Said;
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed) << "the screen differs from the headless capture: " << d.Said;

  // The buttons sit at the right end, the first one innermost.
  TcxCustomEditViewInfo* vi = e->ViewInfo();
  ASSERT_EQ(vi->ButtonCount(), 2);
  auto screen = [&](TControl* C, TPoint P) { return C->ClientToScreen(P); };
  const TRect b0 = vi->Button(0)->VisibleBounds, b1 = vi->Button(1)->VisibleBounds;
  const TPoint on0 = screen(e, TPoint((b0.Left + b0.Right) / 2, 11));
  const TPoint on1 = screen(e, TPoint((b1.Left + b1.Right) / 2, 11));
  const TPoint text = screen(e, TPoint(20, 11));
  auto at = [](TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); };

  // A click on each button: one click each, with the button's index.
  Xdo(x, "mousemove " + at(on0) + " click 1");
  EXPECT_TRUE(Await([&] { return clicks.Indexes.size() == 1; }));
  Xdo(x, "mousemove " + at(on1) + " click 1");
  EXPECT_TRUE(Await([&] { return clicks.Indexes.size() == 2; }));
  EXPECT_EQ(clicks.Indexes, (std::vector<int>{0, 1}));
  // Pressed on a button, dragged off and released: no click, and the button is normal again.
  Xdo(x, "mousemove " + at(on0) + " mousedown 1");
  EXPECT_TRUE(Await([&] { return vi->Button(0)->State == ebsPressed; }));
  Xdo(x, "mousemove " + at(text) + " mouseup 1");
  EXPECT_TRUE(Await([&] { return vi->Button(0)->State == ebsNormal && e->PressedButton() < 0; }));
  // Pressed, dragged off, back and released: one more click.
  Xdo(x, "mousemove " + at(on0) + " mousedown 1");
  Xdo(x, "mousemove " + at(text));
  Xdo(x, "mousemove " + at(on0) + " mouseup 1");
  EXPECT_TRUE(Await([&] { return clicks.Indexes.size() == 3; }));
  EXPECT_EQ(clicks.Indexes, (std::vector<int>{0, 1, 0}));

  // The cell host: a click on the cell lends it an editor over the cell; Delete clears the
  // value (the properties' clear key) and Enter posts it back to the host.
  Xdo(x, "mousemove " + at(screen(host, TPoint(30, 14))) + " click 1");
  ASSERT_TRUE(Await([&] { return host->Editor && host->Editor->IsFocused(); }));
  EXPECT_TRUE(host->Editor->IsInplace());
  EXPECT_EQ(host->Editor->BoundsRect(), host->Cell());
  EXPECT_EQ(VarToStr(host->Editor->EditValue()), "7");
  Xdo(x, "key Delete");
  EXPECT_TRUE(Await([&] { return host->Editor->EditValue().IsNull(); }));
  Xdo(x, "key Return");
  EXPECT_TRUE(Await([&] { return !host->Posted.empty(); }));
  EXPECT_EQ(host->Posted, (std::vector<std::string>{"null"}));
  EXPECT_FALSE(host->Editor->ModifiedAfterEnter());

  // What the screen shows now is what the headless capture holds.
  Pump();
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), headless));
  const TScreenDiff after = CompareScreenWithCapture(x, where, headless);
  EXPECT_TRUE(after.Matches()) << after.Said;

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
  SetUserBackend(nullptr);
}
