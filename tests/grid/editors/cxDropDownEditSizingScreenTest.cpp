// A popup edit's popup sized with its grip under the private X server (xdotool's pointer): the
// sizing frame shows on the screen at every step of the drag in a click-through window of its
// own, goes at the release, which sizes the popup, and goes when the sizing is cancelled (Escape
// closes the popup, another window taking the mouse ends the sizing) without sizing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxDropDownEdit.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/X11Shape.h"
#include "tests/grid/editors/DropDownScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

class PopupSizingScreenTest : public DropDownFormTest {
protected:
  TPrivateDisplay Screen;
  TcxPopupEdit* Edit = nullptr;
  void SetUp() override {
    DropDownFormTest::SetUp();
    SetHeadlessMonitors({});
    Form = MakeForm(30, 30, 400, 300);
    Form->SetColor(clBtnFace);
    auto* panel = Add<TPanel>(Form, "Panel", Bounds(10, 200, 140, 70));
    panel->SetColor(clWindow);
    panel->SetCaption("Content");
    Edit = Add<TcxPopupEdit>(Form, "Popup", Bounds(10, 10, 160, 21));
    Edit->Properties()->SetPopupControl(panel);
    Edit->Properties()->SetPopupSysPanelStyle(true);
    Edit->PopupWindow()->SetRunsModal(false);
  }
  // The X server works at its own pace: up to five seconds.
  static bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }
  void MoveTo(TPoint P, const std::string& Then = "") {
    Screen.Xdo("mousemove " + std::to_string(P.X) + " " + std::to_string(P.Y) +
               (Then.empty() ? "" : " " + Then));
  }
  std::string PixelAt(TPoint P) { return ScreenPixel(Screen.X.Display(), P); }
  // The popup opened and shown on the server; the pointer pressed on the middle of its grip.
  // Answers the point pressed.
  TPoint OpenAndPressTheGrip() {
    Form->Show();
    Pump();
    Edit->DropDown();
    EXPECT_TRUE(WaitFor([&] { return Edit->DroppedDown(); }));
    TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
    Screen.ExpectShowsCapture(popup->Handle(), "opened", [this] { Pump(); });
    const TRect grip = popup->GetViewInfo()->Frame.SizeGripSizingRect;
    EXPECT_FALSE(grip.IsEmpty()) << "the popup has no grip";
    const TPoint p =
        popup->ClientToScreen(Point((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2));
    MoveTo(p, "mousedown 1");
    EXPECT_TRUE(WaitFor([&] { return popup->IsSizing(); })) << "the press did not start sizing";
    return p;
  }
  // The frame's bounds for the popup's bounds R: the shadow stays outside it.
  TRect FrameFor(TRect R) {
    if (Edit->PopupWindow()->Shadow()) R.Right -= 3, R.Bottom -= 3;
    return R;
  }
  static TRect WindowBounds(HWND W) {
    TRect r;
    GetWindowRect(W, &r);
    return r;
  }
};

} // namespace

// Dragged right and down in steps: the frame's window follows every step, lets the pointer pass
// and stays out of the window manager's hands; on the screen the frame's lines stand at the
// dragged bounds over the form, while the popup's old edge shows the popup unchanged. The
// release sizes the popup to the frame and leaves nothing of the frame on the screen.
TEST_F(PopupSizingScreenTest, OnTheDisplayTheSizingFrameFollowsTheGripAndGoesAtTheRelease) {
  if (!Screen.Start("; nothing is shown on a display")) return;
  TScopeExit cleanUp([this] { FreeForm(); });
  TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
  Form->Show();
  Pump();
  const int dx = 80, dy = 60;
  // What the screen shows, before the drag, where the frame's lines will stand and at the
  // popup's own right and bottom edges.
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return Edit->DroppedDown(); }));
  Screen.ExpectShowsCapture(popup->Handle(), "opened", [this] { Pump(); });
  const TRect old = popup->BoundsRect();
  const TRect frame = FrameFor(TRect(old.Left, old.Top, old.Right + dx, old.Bottom + dy));
  const TRect oldFrame = FrameFor(old);
  ASSERT_TRUE(PtInRect(Form->BoundsRect(), Point(frame.Right, frame.Bottom)))
      << "the dragged frame does not lie over the form";
  const int midX = (frame.Left + frame.Right) / 2 + 5, midY = (frame.Top + frame.Bottom) / 2 + 5;
  struct TSpot {
    const char* Name;
    TPoint P;
  };
  const std::vector<TSpot> newLines = {
      {"the right line", Point(frame.Right - 1, midY)},
      {"the right line's inner pixel", Point(frame.Right - 2, midY + 1)},
      {"the bottom line", Point(midX, frame.Bottom - 1)},
      {"the bottom line's inner pixel", Point(midX + 1, frame.Bottom - 2)},
      {"the corner", Point(frame.Right - 1, frame.Bottom - 1)},
  };
  const std::vector<TSpot> oldEdges = {
      {"the old right edge", Point(oldFrame.Right - 1, old.Top + 10)},
      {"the old bottom edge", Point(old.Left + 10, oldFrame.Bottom - 1)},
  };
  std::vector<std::string> beneath, oldShown;
  for (const TSpot& s : newLines) beneath.push_back(PixelAt(s.P));
  for (const TSpot& s : oldEdges) oldShown.push_back(PixelAt(s.P));
  Edit->CloseUp(false);
  Pump();

  const TPoint grab = OpenAndPressTheGrip();
  ASSERT_TRUE(popup->IsSizing());
  const HWND frameWnd = popup->SizingFrameWindow();
  ASSERT_NE(frameWnd, nullptr) << "no frame shows at the press";
  EXPECT_EQ(WindowBounds(frameWnd), oldFrame) << "the frame starts at the popup's bounds";
  const detail::TXWindow xw = UserBackend().NativeWindow(frameWnd);
  ASSERT_TRUE(bool(xw));
  std::vector<TRect> input;
  ASSERT_TRUE(detail::XShapeRects(xw, true, input)) << "the server has no shape extension";
  EXPECT_TRUE(input.empty()) << "the frame's window takes the pointer";
  EXPECT_NE(
      RunCommand("xwininfo -display " + Screen.X.Display() + " -id " + std::to_string(xw.Window))
          .find("Override Redirect State: yes"),
      std::string::npos);

  // Every step of the pointer moves the frame, and the popup keeps getting the drag.
  for (int i = 1; i <= 4; ++i) {
    const int x = dx * i / 4, y = dy * i / 4;
    MoveTo(Point(grab.X + x, grab.Y + y));
    const TRect want = FrameFor(TRect(old.Left, old.Top, old.Right + x, old.Bottom + y));
    EXPECT_TRUE(WaitFor([&] {
      return popup->SizingFrameWindow() == frameWnd && WindowBounds(frameWnd) == want;
    })) << "step "
        << i << ": the frame did not follow the pointer";
  }
  EXPECT_EQ(popup->BoundsRect(), old) << "the popup sizes only at the release";
  EXPECT_TRUE(Edit->DroppedDown());

  // On the screen: the frame's lines over the form at the dragged bounds ...
  for (size_t i = 0; i < newLines.size(); ++i)
    EXPECT_TRUE(WaitFor([&] { return PixelAt(newLines[i].P) != beneath[i]; }))
        << newLines[i].Name << " does not show: " << beneath[i];
  // ... and none at the old ones, which show the popup as before.
  for (size_t i = 0; i < oldEdges.size(); ++i)
    EXPECT_EQ(PixelAt(oldEdges[i].P), oldShown[i]) << oldEdges[i].Name;

  MoveTo(Point(grab.X + dx, grab.Y + dy), "mouseup 1");
  ASSERT_TRUE(WaitFor([&] { return !popup->IsSizing(); })) << "the release did not arrive";
  EXPECT_FALSE(IsWindow(frameWnd)) << "the frame's window outlives the sizing";
  EXPECT_EQ(popup->BoundsRect(), TRect(old.Left, old.Top, old.Right + dx, old.Bottom + dy));
  EXPECT_TRUE(Edit->DroppedDown());
  // The popup at its new size, with no frame over its edges.
  Screen.ExpectShowsCapture(popup->Handle(), "sized", [this] { Pump(); });
  Edit->CloseUp(false);
  Pump();
  Screen.ExpectShowsCapture(Form->Handle(), "closed after the sizing", [this] { Pump(); });
}

// A cancelled sizing takes the frame away at once and leaves the popup open at its size: Escape
// (the popup holds the mouse, so it ends the mouse's mode first) and another window taking the
// mouse end the sizing, and the release that follows sizes nothing.
TEST_F(PopupSizingScreenTest, OnTheDisplayACancelledSizingLeavesNoFrameAndNoNewSize) {
  if (!Screen.Start("; nothing is shown on a display")) return;
  TScopeExit cleanUp([this] { FreeForm(); });
  TcxCustomEditPopupWindow* popup = Edit->PopupWindow();
  struct TCase {
    const char* Name;
    std::function<void()> Cancel;
  };
  const std::vector<TCase> cases = {
      {"Escape", [&] { Screen.Keys("Escape"); }},
      {"the mouse taken by the form", [&] { SetCapture(Form->Handle()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint grab = OpenAndPressTheGrip();
    ASSERT_TRUE(popup->IsSizing());
    const TRect old = popup->BoundsRect();
    MoveTo(Point(grab.X + 30, grab.Y + 20));
    const HWND frameWnd = popup->SizingFrameWindow();
    ASSERT_NE(frameWnd, nullptr);
    ASSERT_TRUE(WaitFor([&] { return WindowBounds(frameWnd).Right > FrameFor(old).Right; }))
        << "the frame did not follow the pointer";

    c.Cancel();
    ASSERT_TRUE(WaitFor([&] { return !popup->IsSizing(); })) << "the sizing goes on";
    EXPECT_FALSE(IsWindow(frameWnd)) << "the frame's window outlives the sizing";
    EXPECT_TRUE(Edit->DroppedDown());
    MoveTo(Point(grab.X + 40, grab.Y + 30), "mouseup 1");
    if (GetCapture() == Form->Handle()) ReleaseCapture();
    Pump();
    EXPECT_EQ(popup->BoundsRect(), old) << "a cancelled sizing changed the size";
    EXPECT_FALSE(popup->IsSizing());
    // Nothing of the frame is left on the screen.
    Screen.ExpectShowsCapture(popup->Handle(), "cancelled", [this] { Pump(); });
    Edit->CloseUp(false);
    Pump();
    Screen.ExpectShowsCapture(Form->Handle(), "closed", [this] { Pump(); });
  }
}
