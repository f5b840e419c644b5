// The spinner: its buttons' layout, their pictures recoloured by the palette, the repeating
// click of a held button on the manual clock, and its keys and focus frame.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrSpinner.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/UserBackend.h"

namespace {

struct TSpinLog : TObject {
  Lines Log;
  void Up(TObject*) { Log.push_back("Up"); }
  void Down(TObject*) { Log.push_back("Down"); }
};

class VrSpinnerTest : public MetersTest {
protected:
  TSpinLog Spins;
  TVrSpinner* MakeSpinner(TForm*& F) {
    F = MakePlainForm(120, 80, clBlue);
    auto* s = Add<TVrSpinner>(F, "Spin", Bounds(10, 10, 35, 40));
    s->SetOnUpClick(MakeEvent<&TSpinLog::Up>(&Spins));
    s->SetOnDownClick(MakeEvent<&TSpinLog::Down>(&Spins));
    return s;
  }
  // Screen point of (X, Y) in a spin button.
  static TPoint OnButton(TVrSpinButton* B, int X, int Y) { return At(B, X, Y); }
  void Press(TPoint P) {
    InjectMouse(P.X, P.Y, TInjectMouse::Move);
    InjectMouse(P.X, P.Y, TInjectMouse::Down);
    Pump();
  }
  void Release(TPoint P) {
    InjectMouse(P.X, P.Y, TInjectMouse::Move);
    InjectMouse(P.X, P.Y, TInjectMouse::Up);
    Pump();
  }
  void Wait(UInt64 Ms) {
    Clock.Advance(Ms);
    Pump();
  }
};

// Inside the up arrow of a 35 x 20 button: the picture starts at (7, 2); (10, 8) of it is inside
// the arrow and (10, 2) its apex.
const TPoint UpInside(17, 10), UpApex(17, 4);

TEST_F(VrSpinnerTest, ButtonsShareTheSpinnerAndANarrowOneIsWidened) {
  TForm* f = nullptr;
  TVrSpinner* s = MakeSpinner(f);
  EXPECT_EQ(s->FirstButton()->BoundsRect(), TRect(0, 0, 35, 20));
  EXPECT_EQ(s->SecondButton()->BoundsRect(), TRect(0, 19, 35, 40)); // one row shared
  EXPECT_EQ(s->FirstButton()->Kind(), 0);
  EXPECT_EQ(s->SecondButton()->Kind(), 1);
  s->SetWidth(10);
  EXPECT_EQ(s->Width(), 15);
  EXPECT_EQ(s->FirstButton()->Width(), 15);
  s->SetOrientation(voHorizontal);
  EXPECT_EQ(s->FirstButton()->Kind(), 2);
  EXPECT_EQ(s->SecondButton()->Kind(), 3);
  EXPECT_EQ(s->CurrentButton(), s->FirstButton());
  s->SetBounds(10, 10, 41, 24); // laid out at the next size change
  EXPECT_EQ(s->FirstButton()->BoundsRect(), TRect(0, 0, 20, 24));
  EXPECT_EQ(s->SecondButton()->BoundsRect(), TRect(20, 0, 40, 24));
}

TEST_F(VrSpinnerTest, ArrowsTakeThePaletteAndShowTheirPressedAndDisabledPictures) {
  TForm* f = nullptr;
  TVrSpinner* s = MakeSpinner(f);
  auto pixel = [&](TPoint P) {
    const TShot shot(f->Handle());
    return shot.At(10 + P.X, 10 + P.Y);
  };
  Snap(f);
  EXPECT_EQ(pixel(UpInside), ColorToRGB(clLime));
  EXPECT_EQ(pixel(UpApex), ColorToRGB(clGreen));
  EXPECT_EQ(pixel(TPoint(1, 1)), ColorToRGB(clBlue)); // around it the parent's colour
  TVrPalette colours;
  colours.SetLow(clRed);
  colours.SetHigh(clYellow);
  s->SetPalette(&colours);
  Pump();
  EXPECT_EQ(pixel(UpInside), ColorToRGB(clYellow));
  EXPECT_EQ(pixel(UpApex), ColorToRGB(clRed));
  // The down arrow is the up arrow upside down, in the lower button.
  EXPECT_EQ(pixel(TPoint(17, 19 + 2 + 15 - 8)), ColorToRGB(clYellow));

  Press(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));
  EXPECT_TRUE(s->FirstButton()->Pressed());
  EXPECT_EQ(s->FirstButton()->PictureIndex(), 2);
  EXPECT_EQ(pixel(TPoint(UpInside.X + 1, UpInside.Y + 1)), ColorToRGB(clRed)); // all Low
  Release(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));

  s->SetEnabled(false);
  Pump();
  EXPECT_EQ(s->FirstButton()->PictureIndex(), 0);
  EXPECT_EQ(pixel(UpInside), ColorToRGB(clSilver));
  Spins.Log.clear();
  Press(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));
  EXPECT_FALSE(s->FirstButton()->Pressed());
  Release(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));
  EXPECT_TRUE(Spins.Log.empty());
}

TEST_F(VrSpinnerTest, AHeldButtonRepeatsAfter400MsThenEvery100) {
  TForm* f = nullptr;
  TVrSpinner* s = MakeSpinner(f);
  Snap(f);
  TVrSpinButton* up = s->FirstButton();
  // A quick click: one click on the release.
  Press(OnButton(up, UpInside.X, UpInside.Y));
  Release(OnButton(up, UpInside.X, UpInside.Y));
  EXPECT_EQ(Spins.Log, (Lines{"Up"}));
  Spins.Log.clear();
  // Held: nothing before 400 ms, then a click every 100 ms; a release off the arrow adds none.
  Press(OnButton(up, UpInside.X, UpInside.Y));
  Wait(399);
  EXPECT_TRUE(Spins.Log.empty());
  Wait(1);
  EXPECT_EQ(Spins.Log.size(), 1u);
  Wait(99);
  EXPECT_EQ(Spins.Log.size(), 1u);
  Wait(1);
  Wait(100);
  EXPECT_EQ(Spins.Log.size(), 3u);
  Release(OnButton(up, 1, 1));
  Wait(500);
  EXPECT_EQ(Spins.Log, (Lines{"Up", "Up", "Up"}));
  // A press off the arrow does not press the button at all.
  Press(OnButton(up, 1, 1));
  EXPECT_FALSE(up->Pressed());
  Release(OnButton(up, UpInside.X, UpInside.Y));
  EXPECT_EQ(Spins.Log.size(), 3u);
}

TEST_F(VrSpinnerTest, WithATabStopItFramesItsCurrentButtonAndTakesArrowKeys) {
  TForm* f = nullptr;
  TVrSpinner* s = MakeSpinner(f);
  Snap(f);
  // Without a tab stop: no focus, the first button stays current.
  TVrSpinButton* down = s->SecondButton();
  const TPoint downInside(17, 2 + 15 - 8);
  Press(OnButton(down, downInside.X, downInside.Y));
  Release(OnButton(down, downInside.X, downInside.Y));
  EXPECT_EQ(s->CurrentButton(), s->FirstButton());
  EXPECT_FALSE(s->Focused());
  EXPECT_EQ(Spins.Log, (Lines{"Down"}));

  s->SetTabStop(true);
  Spins.Log.clear();
  Press(OnButton(down, downInside.X, downInside.Y));
  Release(OnButton(down, downInside.X, downInside.Y));
  EXPECT_TRUE(s->Focused());
  EXPECT_EQ(s->CurrentButton(), s->SecondButton());
  EXPECT_TRUE(s->SecondButton()->FocusFrame());
  EXPECT_FALSE(s->FirstButton()->FocusFrame());
  EXPECT_EQ(TShot(f->Handle()).At(10 + 3, 10 + 19 + 3), ColorToRGB(clBlack));
  struct Key {
    Word Code;
    const char* Expect; // nullptr: no click
  };
  const Key keys[] = {
      {VK_UP, "Up"}, {VK_LEFT, nullptr}, {VK_SPACE, "Up"}, {VK_DOWN, "Down"}, {VK_RIGHT, nullptr}};
  Lines expected = {"Down"};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.Code);
    InjectKeyPress(k.Code);
    Pump();
    if (k.Expect) expected.push_back(k.Expect);
    EXPECT_EQ(Spins.Log, expected);
  }
  EXPECT_EQ(s->CurrentButton(), s->SecondButton());
  // Focus leaving clears the frame.
  auto* e = Add<TEdit>(f, "E", Bounds(60, 10, 50, 20));
  e->SetFocus();
  Pump();
  EXPECT_FALSE(s->SecondButton()->FocusFrame());
}

TEST_F(VrSpinnerTest, FocusControlTakesTheFocusAndIsForgottenWhenFreed) {
  TForm* f = nullptr;
  TVrSpinner* s = MakeSpinner(f);
  auto* e = Add<TEdit>(f, "E", Bounds(60, 10, 50, 20));
  e->SetTabStop(true);
  s->SetFocusControl(e);
  Snap(f);
  Press(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));
  Release(OnButton(s->FirstButton(), UpInside.X, UpInside.Y));
  EXPECT_TRUE(e->Focused());
  delete e;
  EXPECT_EQ(s->FocusControl(), nullptr);
}

} // namespace
