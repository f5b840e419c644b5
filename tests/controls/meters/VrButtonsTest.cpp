// The shadow and power buttons driven by injected mouse and keys: which releases click, in which
// order OnClick and OnMouseUp come, how the power button toggles; and their faces, shadows,
// bevels and LEDs read from the pixels of a shown form.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrButtons.h"
#include "platform/forms/Forms.h"
#include "platform/user/UserBackend.h"

namespace {

// Clicks with the state the handler saw, mouse-ups, in order.
struct TButtonLog : TObject {
  Lines Log;
  void Click(TObject* S) {
    // The cast tells the two button classes apart. For a power button the entry records Active as
    // it is while the handler runs, which shows whether the toggle came before or after OnClick.
    auto* p = dynamic_cast<TVrPowerButton*>(S);
    Log.push_back(p ? (p->Active() ? "Click(on)" : "Click(off)") : "Click");
  }
  void Up(TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("Up"); }
};

class VrButtonsTest : public MetersTest {
protected:
  // One log serves every button passed to Listen, so it also keeps the order of events across
  // buttons. Tests clear it between steps to compare only the latest ones.
  TButtonLog Events;
  template <class T> void Listen(T* B) {
    B->SetOnClick(MakeEvent<&TButtonLog::Click>(&Events));
    B->SetOnMouseUp(MakeEvent<&TButtonLog::Up>(&Events));
  }
};

// ---------------------------------------------------------------------------------------------
// Shadow button

TEST_F(VrButtonsTest, ShadowButtonClicksOnlyWhenTheReleaseIsOverItsFace) {
  TForm* f = MakePlainForm(300, 100);
  auto* b = Add<TVrShadowButton>(f, "B", Bounds(10, 10, 110, 30));
  Listen(b);
  f->Show();
  Pump();
  struct Case {
    const char* Name;
    // Points are in the button's own coordinates and At converts them for injection. The button is
    // pressed at the first point and released at the last.
    std::vector<TPoint> Path;
    Lines Expected;
  };
  const Case cases[] = {
      {"press and release on the face", {{50, 12}}, {"Click", "Up"}},
      {"released outside", {{50, 12}, {200, 60}}, {"Up"}},
      {"moved out and back before the release", {{50, 12}, {200, 60}, {40, 10}}, {"Click", "Up"}},
      {"pressed on the shadow, outside the face", {{107, 28}}, {"Up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.Log.clear();
    TPoint first = c.Path.front();
    TPoint s = At(b, first.X, first.Y);
    // The move puts the pointer on the button before the press, wherever the previous case left
    // it; the second case, for one, ends at (200, 60).
    InjectMouse(s.X, s.Y, TInjectMouse::Move);
    InjectMouse(s.X, s.Y, TInjectMouse::Down);
    Pump();
    // The first point is replayed too, which moves nothing. Pumping after each move lets the
    // button handle leaving and returning as separate steps, instead of seeing only the final
    // position.
    for (const TPoint& q : c.Path) {
      s = At(b, q.X, q.Y);
      InjectMouse(s.X, s.Y, TInjectMouse::Move);
      Pump();
    }
    InjectMouse(s.X, s.Y, TInjectMouse::Up);
    Pump();
    // The shadow button fires OnClick before OnMouseUp; the power button does it the other way
    // round. Code that depends on either order is covered by these lists.
    EXPECT_EQ(Events.Log, c.Expected);
    EXPECT_FALSE(b->Tracking());
    EXPECT_FALSE(b->Down());
  }
}

TEST_F(VrButtonsTest, ShadowButtonFaceSinksTowardsItsShadowWhilePressed) {
  TForm* f = MakePlainForm(200, 100, clBlue);
  auto* b = Add<TVrShadowButton>(f, "B", Bounds(10, 10, 110, 30));
  // Without a caption no text can cover the sampled pixels.
  b->SetCaption("");
  b->SetStyle(ssRectangle);
  b->SetShadowOutline(clRed);
  b->SetShadowColor(clMaroon);
  b->SetDepth(2); // ignored
  EXPECT_EQ(b->Depth(), 4);
  // With a depth of 5 the shadow starts at (1, 1) and the face at 1 + 5 = 6. The outermost pixel
  // on each side stays the form's blue.
  b->SetDepth(5);
  b->SetDirection(sdTopLeft);
  const int W = 110, H = 30;
  auto at = [&](const TShot& S, int X, int Y) { return S.At(10 + X, 10 + Y); };
  const TShot up = Snap(f);
  // Face from (6, 6) to the edges less 1, shadow 5 pixels up and left of it.
  EXPECT_EQ(at(up, 0, 0), ColorToRGB(clBlue));
  EXPECT_EQ(at(up, 1, 1), ColorToRGB(clRed));
  EXPECT_EQ(at(up, 3, 3), ColorToRGB(clMaroon));
  EXPECT_EQ(at(up, 6, 6), ColorToRGB(clLime));
  EXPECT_EQ(at(up, W - 2, H - 2), ColorToRGB(clLime));
  EXPECT_EQ(at(up, W - 1, H - 1), ColorToRGB(clBlue));
  EXPECT_EQ(at(up, 8, 8), ColorToRGB(clBlack));
  // The hit area leaves out the face's lime outline, which lies on 6 and W - 2. Right and bottom
  // are exclusive, so the last pixel that counts is W - 3 = 107 across and H - 3 = 27 down.
  EXPECT_EQ(b->HitRect(), TRect(7, 7, W - 2, H - 2));

  // Held down: the face moves 2 towards the shadow and the shadow 2 back.
  TPoint s = At(b, 50, 15);
  InjectMouse(s.X, s.Y, TInjectMouse::Move);
  InjectMouse(s.X, s.Y, TInjectMouse::Down);
  Pump();
  ASSERT_TRUE(b->Down());
  const TShot down(f->Handle());
  // The shadow's corner has gone from 1 to 3 and the face's from 6 to 4, so the offset between
  // them shrinks from 5 to 1. The face's far corner moves from W - 2 to W - 4 and uncovers the
  // form there.
  EXPECT_EQ(at(down, 1, 1), ColorToRGB(clBlue));
  EXPECT_EQ(at(down, 3, 3), ColorToRGB(clRed));
  EXPECT_EQ(at(down, 4, 4), ColorToRGB(clLime));
  EXPECT_EQ(at(down, W - 4, H - 4), ColorToRGB(clLime));
  EXPECT_EQ(at(down, W - 2, H - 2), ColorToRGB(clBlue));
  InjectMouse(s.X, s.Y, TInjectMouse::Up);
  Pump();
}

TEST_F(VrButtonsTest, DisabledShadowButtonKeepsItsFaceAndGreysItsCaption) {
  TForm* f = MakePlainForm(200, 100, clBlue);
  auto* b = Add<TVrShadowButton>(f, "B", Bounds(10, 10, 150, 40));
  b->SetCaption("WWWW");
  b->Font()->SetSize(14);
  b->Font()->SetStyle(TFontStyles{fsBold});
  b->SetDisabledTextColor(clRed);
  b->SetEnabled(false);
  const TShot shot = Snap(f);
  // The scanned area stays 3 pixels inside the top left and 7 inside the bottom right, to keep the
  // outline and the shadow out of the counts.
  const TRect face(10 + 3, 10 + 3, 10 + 143, 10 + 33);
  int reddish = 0, whitish = 0;
  for (int y = face.Top; y < face.Bottom; ++y)
    for (int x = face.Left; x < face.Right; ++x) {
      const COLORREF p = shot.At(x, y);
      // Ranges are used instead of exact colours because smoothed glyph edges blend the text
      // colour with the black face.
      reddish += GetRValue(p) > 0xA0 && GetGValue(p) < 0x40 && GetBValue(p) < 0x40;
      whitish += GetRValue(p) > 0xA0 && GetGValue(p) > 0xA0 && GetBValue(p) > 0xA0;
    }
  EXPECT_GT(reddish, 20);
  // No light pixels means that the caption is drawn in the disabled colour alone, with no pale
  // copy beside it.
  EXPECT_EQ(whitish, 0);
  EXPECT_EQ(shot.At(face.Left + 2, face.Top + 2), ColorToRGB(clBlack)); // the brush still shows
}

TEST_F(VrButtonsTest, AcceleratorsClickEnabledButtons) {
  TForm* f = MakePlainForm(300, 100);
  auto* s = Add<TVrShadowButton>(f, "S", Bounds(10, 10, 110, 30));
  s->SetCaption("&Hesapla");
  auto* p = Add<TVrPowerButton>(f, "P", Bounds(130, 10, 125, 25));
  p->SetCaption("&Motor");
  Listen(s);
  Listen(p);
  f->Show();
  Pump();
  // A result of 1 means that the button took the character. Case does not matter: 'h' matches
  // "&Hesapla". A letter that is not the accelerator, or a disabled button, gives 0 and logs
  // nothing.
  EXPECT_EQ(s->Perform(CM_DIALOGCHAR, 'h', 0), 1);
  EXPECT_EQ(p->Perform(CM_DIALOGCHAR, 'M', 0), 1);
  EXPECT_EQ(p->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_EQ(Events.Log, (Lines{"Click", "Click(off)"})); // the power button does not toggle
  s->SetEnabled(false);
  p->SetEnabled(false);
  EXPECT_EQ(s->Perform(CM_DIALOGCHAR, 'h', 0), 0);
  EXPECT_EQ(p->Perform(CM_DIALOGCHAR, 'm', 0), 0);
  EXPECT_EQ(Events.Log.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Power button

TEST_F(VrButtonsTest, PowerButtonTogglesBeforeOnClickAndOnlyOnAReleaseOverIt) {
  TForm* f = MakePlainForm(300, 100);
  auto* b = Add<TVrPowerButton>(f, "P", Bounds(10, 10, 125, 25));
  Listen(b);
  f->Show();
  Pump();
  // The cases share one button and depend on their order: the first turns it on, the second leaves
  // it on, and the third turns it off.
  struct Case {
    const char* Name;
    std::vector<TPoint> Path;
    bool Active;
    Lines Expected;
  };
  const Case cases[] = {
      {"a click turns it on", {{60, 12}}, true, {"Up", "Click(on)"}},
      {"released after leaving", {{60, 12}, {200, 60}}, true, {"Up"}},
      {"left and came back", {{60, 12}, {200, 60}, {20, 5}}, false, {"Up", "Click(off)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.Log.clear();
    TPoint s = At(b, c.Path.front().X, c.Path.front().Y);
    InjectMouse(s.X, s.Y, TInjectMouse::Move);
    InjectMouse(s.X, s.Y, TInjectMouse::Down);
    Pump();
    EXPECT_TRUE(b->Down());
    for (const TPoint& q : c.Path) {
      s = At(b, q.X, q.Y);
      InjectMouse(s.X, s.Y, TInjectMouse::Move);
      Pump();
    }
    InjectMouse(s.X, s.Y, TInjectMouse::Up);
    Pump();
    EXPECT_EQ(b->Active(), c.Active);
    // "Up" precedes the click, and the state inside "Click(on)" or "Click(off)" is already the new
    // one, so a handler can rely on Active.
    EXPECT_EQ(Events.Log, c.Expected);
  }
  // Set by the program: nothing fires.
  Events.Log.clear();
  b->SetActive(true);
  b->SetActive(false);
  EXPECT_TRUE(Events.Log.empty());
}

TEST_F(VrButtonsTest, SpaceTogglesAFocusedPowerButton) {
  TForm* f = MakePlainForm(300, 100);
  auto* b = Add<TVrPowerButton>(f, "P", Bounds(10, 10, 125, 25));
  b->SetTabStop(true);
  Listen(b);
  f->Show();
  Pump();
  // A press takes the focus when the button has a tab stop.
  TPoint s = At(b, 60, 12);
  // This click both focuses the button and turns it on, so the space key below has to turn it off.
  InjectMouse(s.X, s.Y, TInjectMouse::Click);
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->Active());
  Events.Log.clear();
  // The key going down only presses the button; the toggle and OnClick wait for the key to come
  // up. No "Up" is logged, since OnMouseUp belongs to the mouse.
  InjectKey(VK_SPACE, true);
  Pump();
  EXPECT_TRUE(b->Down());
  InjectKey(VK_SPACE, false);
  Pump();
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(Events.Log, (Lines{"Click(off)"}));
}

TEST_F(VrButtonsTest, PowerButtonShowsItsStateInBevelOutlineAndLed) {
  TForm* f = MakePlainForm(200, 60, clBlue);
  auto* b = Add<TVrPowerButton>(f, "P", Bounds(10, 10, 125, 25));
  b->SetCaption("");
  b->SetTabStop(true);
  const int W = 125, H = 25;
  auto at = [&](const TShot& S, int X, int Y) { return S.At(10 + X, 10 + Y); };
  // Bevel and outline take 3 pixels a side, leaving 119 x 19. The LED's left is 3 + 108 / 2 = 57
  // and its top 3 + 8 / 2 = 7, so it spans (57, 7) to (69, 19). The rectangle is available before
  // the form is shown.
  const TRect led = b->LedRect();
  // No caption: the 12 x 12 LED is centred in the area inside bevel and outline.
  EXPECT_EQ(led, TRect(3 + (119 - 12 + 1) / 2, 3 + (19 - 12 + 1) / 2, 3 + (119 - 12 + 1) / 2 + 12,
                       3 + (19 - 12 + 1) / 2 + 12));
  const int cx = 10 + led.Left + 6, cy = 10 + led.Top + 6;
  struct Case {
    const char* Name;
    // Each step builds on the state left by the one before. The button stays on while disabled,
    // which is why the last case finds the LED lime again.
    std::function<void()> Set;
    COLORREF Led, Corner, Inside, FarCorner;
  };
  const Case cases[] = {
      {"off", [] {}, ColorToRGB(clGreen), ColorToRGB(clBlack), ColorToRGB(clBtnHighlight),
       ColorToRGB(clBtnShadow)},
      {"on", [&] { b->SetActive(true); }, ColorToRGB(clLime), ColorToRGB(clBlack),
       ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)},
      {"disabled: the LED takes the button's colour", [&] { b->SetEnabled(false); },
       ColorToRGB(clBtnFace), ColorToRGB(clBlack), ColorToRGB(clBtnHighlight),
       ColorToRGB(clBtnShadow)},
      {"focused: the outline takes the focus colour",
       [&] {
         // Enabling comes first because a disabled window cannot take the focus.
         b->SetEnabled(true);
         b->SetFocus();
       },
       ColorToRGB(clLime), ColorToRGB(clBlue), ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)},
  };
  f->Show();
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    // The change has to be painted before the shot is taken, since the shot copies the pixels
    // once.
    Pump();
    const TShot shot(f->Handle());
    EXPECT_EQ(shot.At(cx, cy), c.Led);
    EXPECT_EQ(at(shot, 0, 0), c.Corner);
    EXPECT_EQ(at(shot, 1, 1), c.Inside);
    EXPECT_EQ(at(shot, W - 2, H - 2), c.FarCorner);
    // The LED's own frame: shadow at its top left, then black.
    EXPECT_EQ(shot.At(10 + led.Left, 10 + led.Top), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shot.At(10 + led.Left + 1, 10 + led.Top + 1), ColorToRGB(clBlack));
  }
}

TEST_F(VrButtonsTest, PressedPowerButtonIsBevelledIn) {
  TForm* f = MakePlainForm(200, 60, clBlue);
  auto* b = Add<TVrPowerButton>(f, "P", Bounds(10, 10, 125, 25));
  f->Show();
  Pump();
  TPoint s = At(b, 60, 12);
  InjectMouse(s.X, s.Y, TInjectMouse::Move);
  InjectMouse(s.X, s.Y, TInjectMouse::Down);
  Pump();
  // The shot is taken while the mouse button is still held. Compared with the raised state, (1, 1)
  // turns from highlight to shadow and (123, 23) from shadow to black.
  const TShot shot(f->Handle());
  EXPECT_EQ(shot.At(10, 10), ColorToRGB(clBlack));                   // outline, top left
  EXPECT_EQ(shot.At(10 + 124, 10 + 24), ColorToRGB(clBtnHighlight)); // outline, bottom right
  EXPECT_EQ(shot.At(11, 11), ColorToRGB(clBtnShadow));               // bevel in
  EXPECT_EQ(shot.At(10 + 123, 10 + 23), ColorToRGB(clBlack));
  InjectMouse(s.X, s.Y, TInjectMouse::Up);
  Pump();
}

TEST_F(VrButtonsTest, LargeLedAboveItsCaptionIsCentredWithItsGap) {
  TForm* f = MakePlainForm(200, 200);
  auto* b = Add<TVrPowerButton>(f, "P", Bounds(10, 10, 73, 143));
  b->SetCaption("Motor");
  b->SetLedWidth(40);
  b->SetLedHeight(40);
  b->SetLayout(ImageTop);
  const TRect led = b->LedRect(), text = b->CaptionRect();
  // Inside bevel and outline the area is (3, 3) .. (70, 140).
  EXPECT_EQ(led.Width(), 40);
  // The area is 73 - 6 = 67 wide, so the LED starts at 3 + 28 / 2 = 17.
  EXPECT_EQ(led.Left, 3 + (67 - 40 + 1) / 2);
  // Left and right margins may differ by one pixel when the space left over is odd.
  EXPECT_LE(std::abs((text.Left - 3) - (70 - text.Right)), 1);
  EXPECT_EQ(text.Top - led.Bottom, 5);
  // LED, gap and caption are centred as one block, so the space above the LED is compared with the
  // space below the text.
  EXPECT_LE(std::abs((led.Top - 3) - (140 - text.Bottom)), 1);
  // A new bevel width moves nothing until the next layout.
  b->SetBevelWidth(6);
  EXPECT_EQ(b->LedRect(), led);
  b->SetCaption("Motor 1");
  f->Show();
  Pump();
  b->SetCaption("Motor");
  // A bevel of 6 and the outline take 7 pixels a side, leaving 59. The LED starts at 7 + 20 / 2 =
  // 17, the same left edge as before, because the area shrinks equally on both sides.
  EXPECT_EQ(b->LedRect().Left, 7 + (59 - 40 + 1) / 2);
}

} // namespace
