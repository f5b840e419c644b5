// The container style and its controller (resolution through the chain, notification batching,
// controller lifetime, direct access, refused cycles) and the container (frame by style and
// hot/focus state, painting, regions, hot tracking that repaints only on a change, focus and
// Tab forwarding to the inner control, a disabled container, destroy guards).

#include <gtest/gtest.h>

#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Style and controller

struct TStyleOwner : public TObject {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

TEST(ContainerStyle, UnassignedValuesComeFromTheDefaults) {
  // No controller and no direct access, so each value read below is a fallback.
  TcxContainerStyle s(nullptr, false);
  EXPECT_TRUE(s.HotTrack());
  EXPECT_FALSE(s.Shadow());
  EXPECT_TRUE(s.TransparentBorder());
  EXPECT_EQ(s.Edges(), cxBordersAll);
  EXPECT_EQ(s.BorderColor(), clWindowFrame);
  EXPECT_EQ(s.Color(), clWindow);
  EXPECT_EQ(s.BorderStyle(), cbsUltraFlat);
  const struct {
    TcxLookAndFeelKind Kind;
    TcxContainerBorderStyle Style;
  } byKind[] = {{lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}};
  for (auto& c : byKind) {
    // The border style is never assigned here, so it keeps following the look and feel each time
    // the kind changes.
    s.LookAndFeel()->SetKind(c.Kind);
    EXPECT_EQ(s.BorderStyle(), c.Style);
  }
  AnsiString name;
  EXPECT_TRUE(s.GetStyleValueName(7, name));
  EXPECT_EQ(name, "TransparentBorder");
  // Value numbers end at 7. One past the end answers false and also empties the name left by the
  // previous call, and asking whether it is assigned answers false as well.
  EXPECT_FALSE(s.GetStyleValueName(8, name));
  EXPECT_TRUE(name.empty());
  EXPECT_FALSE(s.IsValueAssigned(8));
}

TEST(ContainerStyle, SettingAnAssignedValueToItselfDoesNotNotify) {
  TStyleOwner owner;
  TcxContainerStyle s(nullptr, false);
  s.SetOnChanged(MakeEvent<&TStyleOwner::Changed>(&owner));
  s.SetHotTrack(true); // unassigned, equal to the effective value: assigned and notified
  EXPECT_EQ(owner.Changes, 1);
  EXPECT_TRUE(s.AssignedValues().Contains(csvHotTrack));
  s.SetHotTrack(true);
  EXPECT_EQ(owner.Changes, 1);
  // Three changes inside the batch give a single notification at EndUpdate, so the count goes from
  // 1 to 2.
  s.BeginUpdate();
  s.SetColor(clRed);
  s.SetShadow(true);
  s.SetEdges({bLeft});
  EXPECT_EQ(owner.Changes, 1);
  s.EndUpdate();
  EXPECT_EQ(owner.Changes, 2);
  s.EndUpdate(); // unmatched: nothing
  EXPECT_EQ(owner.Changes, 2);
}

TEST(ContainerStyle, ValuesResolveThroughTheControllerChain) {
  TStyleOwner owner;
  auto* outer = new TcxStyleController(nullptr);
  auto* inner = new TcxStyleController(nullptr);
  TcxContainerStyle s(nullptr, false);
  s.SetOnChanged(MakeEvent<&TStyleOwner::Changed>(&owner));
  // The chain built here is s, then inner, then outer. A value is looked up in that order and the
  // first one assigned wins.
  s.SetStyleController(inner);
  inner->Style()->SetStyleController(outer);
  EXPECT_EQ(s.StyleController(), inner);
  // Attaching the controllers may have notified already, so counting starts afresh.
  owner.Changes = 0;
  outer->Style()->SetTransparentBorder(false);
  outer->Style()->Font()->SetSize(17);
  EXPECT_FALSE(s.TransparentBorder());
  // IsValueAssigned looks along the whole chain, while AssignedValues holds just what was set in
  // this style. The value comes from outer, so the first is true and the second false.
  EXPECT_TRUE(s.IsValueAssigned(csvTransparentBorder));
  EXPECT_FALSE(s.AssignedValues().Contains(csvTransparentBorder));
  EXPECT_EQ(s.Font()->Size(), 17); // copied in, not marked as assigned
  EXPECT_FALSE(s.AssignedValues().Contains(csvFont));
  // Two values changed in outer, so at least two notifications must have travelled through inner.
  // The exact number is left open.
  EXPECT_GE(owner.Changes, 2);
  // The nearer controller hides outer's false. After that the style's own false hides inner's
  // true.
  inner->Style()->SetTransparentBorder(true);
  EXPECT_TRUE(s.TransparentBorder());
  s.SetTransparentBorder(false);
  EXPECT_FALSE(s.TransparentBorder());
  // Freeing a controller lets its listeners fall back to no controller.
  delete inner;
  // The style does not move up to outer when inner goes. Inner's own style has also left outer's
  // listeners, which is why the count below is 0.
  EXPECT_EQ(s.StyleController(), nullptr);
  EXPECT_TRUE(s.HotTrack());
  EXPECT_EQ(outer->ListenerCount(), 0);
  delete outer;
}

TEST(ContainerStyle, ControllersThatWouldResolveThroughThemselvesAreRefused) {
  auto* a = new TcxStyleController(nullptr);
  auto* b = new TcxStyleController(nullptr);
  a->Style()->SetStyleController(a); // its own style is owned by it
  EXPECT_EQ(a->Style()->StyleController(), nullptr);
  // This direction is accepted, so a resolves through b. The next call would close the loop and
  // leaves b without a controller.
  a->Style()->SetStyleController(b);
  b->Style()->SetStyleController(a); // a two-controller cycle
  EXPECT_EQ(b->Style()->StyleController(), nullptr);
  // The lookup runs from a to b and ends at the default. With a cycle in place it would have no
  // end.
  EXPECT_EQ(a->Style()->Color(), clWindow); // resolution ends
  delete a;
  delete b;
}

TEST(ContainerStyle, DirectAccessStoresButNeverNotifies) {
  TStyleOwner owner;
  // Declared before the style, so it is destroyed after it: the style keeps a pointer to this very
  // font.
  TFont font;
  // The second argument turns on direct access, where the style is plain storage.
  TcxContainerStyle s(nullptr, true);
  s.SetOnChanged(MakeEvent<&TStyleOwner::Changed>(&owner));
  s.SetFont(&font);
  s.SetColor(clRed);
  s.SetBorderStyle(cbsThick);
  EXPECT_EQ(owner.Changes, 0);
  // The same object comes back, unlike the copied font size in the controller chain test.
  EXPECT_EQ(s.Font(), &font);
  EXPECT_EQ(s.Color(), clRed);
  EXPECT_EQ(s.BorderStyle(), cbsThick);
  // Nothing is resolved in this mode. Unset values read as clDefault and an empty edge set, where
  // an ordinary style gives clWindowFrame and all borders.
  EXPECT_EQ(s.BorderColor(), clDefault);
  EXPECT_TRUE(s.Edges().Empty());
  // Never set here, yet reported as assigned.
  EXPECT_TRUE(s.AssignedValues().Contains(csvTransparentBorder));
}

// ---------------------------------------------------------------------------------------------
// Container

// A container class whose style never stores its colour.
class TColourlessContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;

protected:
  // Values named here are left out of storage even when they are assigned.
  TcxContainerStyleValues GetNotPublishedStyleValues() const override { return {csvColor}; }
};

TEST(ContainerStyle, OnlyValuesAssignedInTheStyleAreStored) {
  auto* ctrl = new TcxStyleController(nullptr);
  // This shadow becomes effective in s through the controller, but it was not assigned in s, so
  // the table below expects it not to be stored.
  ctrl->Style()->SetShadow(true);
  TcxContainerStyle s(nullptr, false);
  s.SetStyleController(ctrl);
  s.SetColor(clRed);
  s.SetEdges({bLeft, bTop});
  const struct {
    const char* Name;
    bool Stored;
  } props[] = {{"Color", true}, {"Edges", true},     {"Shadow", false},
               {"Font", false}, {"HotTrack", false}, {"BorderStyle", false}};
  for (auto& p : props) {
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(IsStoredProp(&s, p.Name), p.Stored);
  }
  TColourlessContainer owner(nullptr);
  owner.Style()->SetColor(clRed);
  owner.Style()->SetHotTrack(false);
  // Both values were assigned in the same way. Just the colour is held back, by the override
  // above, and HotTrack serves as the contrast.
  EXPECT_FALSE(IsStoredProp(owner.Style(), "Color"));
  EXPECT_TRUE(IsStoredProp(owner.Style(), "HotTrack"));
  // Restoring the defaults forgets every assignment.
  owner.Style()->RestoreDefaults();
  EXPECT_FALSE(IsStoredProp(owner.Style(), "HotTrack"));
  EXPECT_TRUE(owner.Style()->HotTrack());
  delete ctrl;
}

class TTestContainer : public TcxContainer {
  DECLARE_CLASS(TTestContainer, TcxContainer)
public:
  explicit TTestContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  using TcxContainer::SetInnerControl;
  // The edit gets its parent before it becomes the inner control, and the refresh at the end fits
  // it into the frame. The container owns it.
  TEdit* MakeInner() {
    auto* e = new TEdit(this);
    e->SetParent(this);
    SetInnerControl(e);
    ShortRefreshContainer(false);
    return e;
  }
};
IMPLEMENT_CLASS(TTestContainer, TcxContainer)

class ContainerTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TTestContainer* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 300, 200);
    // A colour that the container does not use itself, so parent pixels stand out in Picture. It
    // is also the colour expected where a container takes its parent's.
    Form->SetColor(clYellow);
    C = Add<TTestContainer>(Form, "C", Bounds(10, 10, 100, 30));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
  // Moves the mouse without pressing a button. X and Y are relative to the container and may lie
  // outside it.
  void Hover(int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y);
    Pump();
  }
  // Whether the container's window region holds its client point (X, Y).
  bool InRegion(int X, int Y) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It answers
    // ERROR for a window without a region, and then no point counts as inside.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    bool in = GetWindowRgn(C->Handle(), rgn) != ERROR && PtInRegion(rgn, X, Y);
    DeleteObject(rgn);
    return in;
  }
  // The container's pixels as the screen shows them; '.' where its region lets the parent
  // through.
  std::string Picture() {
    // Repaints first, so the pixels show the present state and not an earlier one.
    C->Invalidate();
    Pump();
    int w = 0, h = 0;
    std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    const std::map<TColor, char> legend = {
        {clYellow, '.'},     {clWindow, ' '},  {clBtnShadow, 's'},
        {clHighlight, 'h'},  {clRed, 'r'},     {clBtnFace, 'f'},
        {cl3DDkShadow, 'd'}, {cl3DLight, 'l'}, {clBtnHighlight, 'H'}};
    std::string art;
    for (int y = C->Top(); y < C->Top() + C->Height(); ++y) {
      for (int x = C->Left(); x < C->Left() + C->Width(); ++x) {
        // Pixels are stored row by row, w to a row. The mask drops the top byte and leaves
        // 0xRRGGBB.
        uint32_t p = px[size_t(y * w + x)] & 0xFFFFFF;
        // A COLORREF has red in the lowest byte, so red and blue change places: a pixel of
        // 0xFF0000, pure red, becomes 0x0000FF, which is RGB(255, 0, 0).
        COLORREF c = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
        // A colour missing from the legend stays visible as a question mark in the expected
        // picture.
        char ch = '?';
        // There is no early exit: if two legend colours have the same value, the later one in map
        // order wins. The picture tests use TDistinctSysColors for that reason.
        for (auto& [k, v] : legend)
          if (ColorToRGB(k) == c) ch = v;
        // The region outranks the colour, so a cut-off pixel is a dot whatever was read there.
        if (!InRegion(x - C->Left(), y - C->Top())) ch = '.';
        art += ch;
      }
      // The line break makes each row one character longer than the container is wide, which
      // matters when indexing into the result.
      art += '\n';
    }
    return art;
  }
};

TEST_F(ContainerTest, TheFrameFollowsTheStyleAndTheHotAndFocusState) {
  // With tracking on, the single border has margins of 2 both idle, painted 1 thick, and hot,
  // painted 2 thick. The content therefore does not shift when the mouse enters. Without tracking
  // and transparency nothing is reserved and the margin is 1. A shadow adds 3 to the right and
  // bottom only, giving 2 + 3 = 5.
  struct {
    const char* Name;
    TcxContainerBorderStyle Style;
    bool HotTrack, Transparent, Shadow;
    bool Hot;
    TcxContainerBorderStyle Painted;
    int Thickness;
    TRect Margins; // left, top, right, bottom
    TColor BorderColor;
  } cases[] = {
      {"ultra-flat idle", cbsUltraFlat, true, true, false, false, cbsSingle, 1, TRect(2, 2, 2, 2),
       clBtnShadow},
      {"ultra-flat hot", cbsUltraFlat, true, true, false, true, cbsSingle, 1, TRect(2, 2, 2, 2),
       clHighlight},
      {"single idle", cbsSingle, true, false, false, false, cbsSingle, 1, TRect(2, 2, 2, 2), clRed},
      {"single hot thickens", cbsSingle, true, false, false, true, cbsThick, 2, TRect(2, 2, 2, 2),
       clRed},
      {"none hot becomes flat", cbsNone, true, false, false, true, cbsFlat, 2, TRect(2, 2, 2, 2),
       clRed},
      {"flat hot becomes 3D", cbsFlat, true, false, false, true, cbs3D, 2, TRect(2, 2, 2, 2),
       clRed},
      {"no hot tracking stays", cbsFlat, false, false, false, true, cbsFlat, 2, TRect(2, 2, 2, 2),
       clRed},
      {"3D with a shadow", cbs3D, false, false, true, false, cbs3D, 2, TRect(2, 2, 5, 5), clRed},
      {"single, no tracking, opaque", cbsSingle, false, false, false, false, cbsSingle, 1,
       TRect(1, 1, 1, 1), clRed},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxContainerStyle* s = C->Style();
    // The cases share one container, so each sets all five values and leaves nothing over from the
    // case before. The batch keeps half-made combinations from notifying.
    s->BeginUpdate();
    s->SetBorderStyle(c.Style);
    s->SetHotTrack(c.HotTrack);
    s->SetTransparentBorder(c.Transparent);
    s->SetShadow(c.Shadow);
    s->SetBorderColor(clRed);
    s->EndUpdate();
    // The mouse position is passed in, so the real cursor plays no part: (50, 15) is the middle of
    // the 100 by 30 container and (-10, -10) lies outside.
    C->RefreshContainer(c.Hot ? Point(50, 15) : Point(-10, -10), 0, {}, true);
    TcxContainerViewInfo* vi = C->ViewInfo();
    EXPECT_EQ(vi->BorderStyle, c.Painted);
    EXPECT_EQ(vi->BorderThickness, c.Thickness);
    EXPECT_EQ(vi->BorderRect,
              TRect(c.Margins.Left, c.Margins.Top, 100 - c.Margins.Right, 30 - c.Margins.Bottom));
    // Red is assigned in every case, but the ultra-flat frame ignores it and uses the shadow or
    // highlight colour.
    EXPECT_EQ(vi->BorderColor, c.BorderColor);
    // With tracking off, a mouse inside the container does not even set the flag.
    EXPECT_EQ(bool(vi->ContainerState & csHotFlag), c.Hot && c.HotTrack);
  }
}

// While designed a container is never hot or focused, and its ultra-flat frame shows the
// highlight colour as long as it is enabled.
TEST_F(ContainerTest, ADesignedContainerIsNormalWithAHighlightedUltraFlatFrame) {
  // The last two rows are the contrast at run time, where the same frame is highlighted only under
  // the mouse.
  struct {
    bool Designing, Enabled;
    TPoint Mouse;
    int State;
    TColor Border;
  } cases[] = {
      {true, true, Point(50, 15), csNormalFlag, clHighlight},
      {true, false, Point(50, 15), csDisabledFlag, clBtnShadow},
      {false, true, Point(-10, -10), csNormalFlag, clBtnShadow},
      {false, true, Point(50, 15), csNormalFlag | csHotFlag, clHighlight},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Designing) + std::to_string(c.Enabled) + " " +
                 std::to_string(c.Mouse.X));
    C->SetDesigning(c.Designing);
    C->SetEnabled(c.Enabled);
    C->RefreshContainer(c.Mouse, 0, {}, true);
    EXPECT_EQ(C->ViewInfo()->ContainerState, c.State);
    EXPECT_EQ(C->ViewInfo()->BorderColor, c.Border);
  }
}

TEST_F(ContainerTest, TheDefaultFrameIsOnePixelInsideATransparentRing) {
  // System colours can share a value, and Picture could then not tell the frame from the fill.
  TDistinctSysColors colors;
  // Small enough for the whole container to be written out as text: a ring, the frame, and a fill
  // of 4 by 2 pixels.
  C->SetBounds(10, 10, 8, 6);
  C->ShortRefreshContainer(false);
  EXPECT_EQ(Picture(),
            Rows({"........", ".ssssss.", ".s    s.", ".s    s.", ".ssssss.", "........"}));
  // Focused: still one pixel, in the highlight colour.
  C->SetFocus();
  Pump();
  EXPECT_EQ(Picture(),
            Rows({"........", ".hhhhhh.", ".h    h.", ".h    h.", ".hhhhhh.", "........"}));
}

TEST_F(ContainerTest, AShadowedThreeDFrameWidensTheRightAndBottomMargins) {
  TDistinctSysColors colors;
  C->SetBounds(10, 10, 12, 11);
  C->Style()->BeginUpdate();
  C->Style()->SetBorderStyle(cbs3D);
  C->Style()->SetHotTrack(false);
  C->Style()->SetTransparentBorder(false);
  C->Style()->SetShadow(true);
  C->Style()->EndUpdate();
  TcxContainerViewInfo* vi = C->ViewInfo();
  // The right and bottom margins are 5, so the right side is 12 - 5 = 7 and the bottom 11 - 5 = 6.
  EXPECT_EQ(vi->BorderRect, TRect(2, 2, 7, 6));
  TRect visible;
  C->GetVisibleBounds(visible);
  // The visible bounds take in the frame but not the 3 pixels of shadow: 12 - 3 = 9 and 11 - 3 =
  // 8.
  EXPECT_EQ(visible, TRect(0, 0, 9, 8));
  std::string pic = Picture();
  // A row holds 12 pixels and a line break, hence 13.
  auto at = [&](int X, int Y) { return pic[size_t(Y * 13 + X)]; };
  // The sunken outer edge, the dark and light inner frame, the fill.
  EXPECT_EQ(at(4, 0), 's');
  EXPECT_EQ(at(0, 4), 's');
  EXPECT_EQ(at(8, 4), 'H');
  EXPECT_EQ(at(4, 1), 'd');
  EXPECT_EQ(at(7, 4), 'l');
  EXPECT_EQ(at(4, 4), ' ');
  // The shadow: three pixels below and right of the frame, starting three pixels in; the
  // corners it leaves show the parent.
  EXPECT_EQ(at(5, 9), 's');
  EXPECT_EQ(at(10, 5), 's');
  EXPECT_EQ(at(1, 9), '.');
  EXPECT_EQ(at(10, 1), '.');
  // The first column right of the frame, whose visible bounds end at x = 9, already belongs to the
  // shadow.
  EXPECT_EQ(at(9, 5), 's');
}

TEST_F(ContainerTest, WithoutTheRightEdgeTheVisibleBoundsStopAtTheClientArea) {
  C->Style()->SetEdges({bLeft, bTop, bBottom});
  C->ShortRefreshContainer(false);
  TRect visible;
  C->GetVisibleBounds(visible);
  // On the other three sides only the transparent ring of 1 pixel is cut off, as in the bottom at
  // 30 - 1 = 29. On the right, with no frame edge, the bounds stop at 100 - 2 = 98.
  EXPECT_EQ(visible, TRect(1, 1, 98, 29));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(C->Handle(), rgn), ERROR);
  TRect box;
  GetRgnBox(rgn, &box);
  // The window region has to agree with the reported bounds, or parts of the container would be
  // clipped or left over.
  EXPECT_EQ(box, visible);
  DeleteObject(rgn);
}

TEST_F(ContainerTest, HotTrackingRepaintsOnlyWhenTheStateChanges) {
  Hover(150, 100); // outside
  // Showing the form may have invalidated the container already, so only differences from this
  // count are checked.
  int before = C->InvalidationCount();
  Hover(30, 15);
  EXPECT_TRUE(C->ViewInfo()->ContainerState & csHotFlag);
  int lit = C->InvalidationCount();
  EXPECT_EQ(lit, before + 1);
  // Moves within the container leave the state hot and must not cost a repaint.
  Hover(40, 16);
  Hover(50, 17);
  EXPECT_EQ(C->InvalidationCount(), lit);
  // Leaving: the tracking timer sees the cursor outside and the frame goes back.
  SetCursorPos(5, 5);
  // The test clock stands still unless advanced, so time is moved on by hand and the queue pumped
  // to let the timer run.
  for (int i = 0; i < 3; ++i) {
    Clock.Advance(10);
    Pump();
  }
  EXPECT_FALSE(C->ViewInfo()->ContainerState & csHotFlag);
  EXPECT_EQ(C->InvalidationCount(), lit + 1);
}

TEST_F(ContainerTest, AHeldButtonOrModifierSuppressesTheHotState) {
  C->RefreshContainer(Point(30, 15), 0, {ssLeft}, true);
  EXPECT_FALSE(C->ViewInfo()->ContainerState & csHotFlag);
  C->RefreshContainer(Point(30, 15), 0, {ssShift}, true);
  EXPECT_FALSE(C->ViewInfo()->ContainerState & csHotFlag);
  // The same point with nothing held is hot, so it was the shift state that suppressed it before.
  C->RefreshContainer(Point(30, 15), 0, {}, true);
  EXPECT_TRUE(C->ViewInfo()->ContainerState & csHotFlag);
}

TEST_F(ContainerTest, TheInnerControlFollowsTheFrameColourAndEnabledState) {
  TEdit* e = C->MakeInner();
  // The 100 by 30 container less a margin of 2 on each side.
  EXPECT_EQ(e->BoundsRect(), TRect(2, 2, 98, 28));
  C->Style()->SetColor(clAqua);
  EXPECT_EQ(e->Color(), clAqua);
  EXPECT_EQ(C->Color(), clAqua);
  C->SetEnabled(false);
  EXPECT_FALSE(e->Enabled());
  // The edit is greyed through its font colour, and enabling the container again has to put the
  // container's own font colour back.
  EXPECT_EQ(e->Font()->Color(), clBtnShadow);
  // The disabled fill takes precedence over the aqua assigned above, which stays in the style.
  EXPECT_EQ(C->ViewInfo()->FillColor, clBtnFace);
  EXPECT_EQ(C->ViewInfo()->ContainerState, csDisabledFlag);
  C->SetEnabled(true);
  EXPECT_EQ(e->Font()->Color(), C->Font()->Color());
  // A colour set from outside lands in the style.
  C->SetColor(clLime);
  EXPECT_TRUE(C->Style()->AssignedValues().Contains(csvColor));
  EXPECT_EQ(C->Style()->Color(), clLime);
  EXPECT_EQ(e->Color(), clLime);
}

TEST_F(ContainerTest, ControllerColourReachesContainersUnlessTheyTakeTheParentColour) {
  auto* ctrl = new TcxStyleController(Form);
  auto* other = Add<TTestContainer>(Form, "Other", Bounds(10, 50, 100, 30));
  C->Style()->SetStyleController(ctrl);
  other->Style()->SetStyleController(ctrl);
  // From here on the parent's colour outranks the controller's, so the fuchsia set next must not
  // arrive in this container.
  other->SetParentColor(true);
  ctrl->Style()->SetColor(clFuchsia);
  EXPECT_EQ(C->Color(), clFuchsia);
  EXPECT_EQ(C->ViewInfo()->FillColor, clFuchsia);
  EXPECT_EQ(other->Style()->Color(), clYellow);
  EXPECT_EQ(other->Color(), clYellow);
  // Both containers outlive the controller and must have let go of it.
  delete ctrl;
  EXPECT_EQ(C->Style()->StyleController(), nullptr);
}

TEST_F(ContainerTest, FocusPassesToTheInnerControl) {
  TEdit* e = C->MakeInner();
  C->SetFocus();
  Pump();
  EXPECT_TRUE(e->Focused());
  // The container counts as focused although the focus is in the edit, so its frame keeps the
  // focused look.
  EXPECT_TRUE(C->IsFocused());
  EXPECT_TRUE(C->ViewInfo()->ContainerState & csFocusedFlag);
  // Key messages for the container's window are the inner control's.
  e->SetText("");
  C->Perform(WM_CHAR, 'x', 0);
  EXPECT_EQ(e->Text(), "x");
}

TEST_F(ContainerTest, TabMovesToTheNextOrPreviousControl) {
  auto* before = Add<TEdit>(Form, "Before", Bounds(150, 10, 50, 20));
  auto* after = Add<TEdit>(Form, "After", Bounds(150, 50, 50, 20));
  // C was created before both edits, so the order of creation would not put it between them. The
  // tab orders are set explicitly.
  before->SetTabOrder(0);
  C->SetTabOrder(1);
  after->SetTabOrder(2);
  C->SetFocus();
  Pump();
  C->Perform(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(after->Focused());
  C->SetFocus();
  Pump();
  auto shift = [](bool Down) {
    Byte ks[256];
    // The current table is read first, so that only the Shift entry changes. The high bit, 0x80,
    // marks a key as held down.
    GetKeyboardState(ks);
    ks[VK_SHIFT] = Down ? 0x80 : 0;
    SetKeyboardState(ks);
  };
  shift(true);
  C->Perform(WM_KEYDOWN, VK_TAB, 0);
  // Released at once, since the keyboard state belongs to the thread and would carry over into
  // later tests.
  shift(false);
  EXPECT_TRUE(before->Focused());
}

// A container with bars of its own over an inner list's system bars (as the memo has).
class TBarsContainer : public TcxContainer {
public:
  explicit TBarsContainer(TComponent* AOwner) : TcxContainer(AOwner, true) {
    List = new TListBox(this);
    List->SetParent(this);
    SetInnerControl(List);
  }
  TListBox* List;
};

TEST_F(ContainerTest, OwnBarsLieOverTheInnerControlsSystemBars) {
  auto* b = Add<TBarsContainer>(Form, "B", Bounds(10, 50, 150, 100));
  b->ShortRefreshContainer(false);
  // Far more items than fit into a height of 100, so the list gets a vertical system bar but no
  // horizontal one.
  for (int i = 0; i < 40; ++i) b->List->Items()->Add("item");
  Pump();
  b->SynchronizeScrollBars();
  ASSERT_TRUE(b->VScrollBar()->Visible());
  EXPECT_FALSE(b->HScrollBar()->Visible());
  SCROLLBARINFO info{};
  ASSERT_TRUE(GetScrollBarInfo(b->List->Handle(), OBJID_VSCROLL, &info));
  TRect system = info.rcScrollBar;
  // GetScrollBarInfo answers in screen coordinates, while the bar's bounds are relative to the
  // container.
  MapWindowRect(nullptr, b->Handle(), system);
  EXPECT_EQ(b->VScrollBar()->BoundsRect(), system);
  // Positions count from 0, so 40 items end at 39.
  EXPECT_EQ(b->VScrollBar()->Max(), 39);
  EXPECT_TRUE(b->VScrollBar()->Enabled());
  b->SetEnabled(false);
  EXPECT_FALSE(b->VScrollBar()->Enabled());
  EXPECT_FALSE(b->List->Enabled());
}

struct TFreer : public TObject {
  // Points at the fixture's own variable, so that it can be nulled and does not stay dangling
  // after the delete.
  TTestContainer** Target = nullptr;
  void Free(TObject*, TMouseButton, TShiftState, int, int) {
    delete *Target;
    *Target = nullptr;
  }
};

TEST_F(ContainerTest, AHandlerThatFreesTheContainerInAPressIsSafe) {
  TFreer freer;
  freer.Target = &C;
  C->SetOnMouseDown(MakeEvent<&TFreer::Free>(&freer));
  TPoint p = At(C, 20, 15);
  // A click is a press and a release. The handler frees the container during the press, so the
  // rest of that press and the release have to cope with its absence.
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(C, nullptr);
  // An entry left in the tracking list would refer to the freed container.
  EXPECT_EQ(MouseTrackingCount(), 0);
}

} // namespace
