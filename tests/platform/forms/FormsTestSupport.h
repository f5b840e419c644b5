#pragma once
// Fixture of the forms suites: a manual clock, a fresh application per test, forms freed at the
// end, and a recorder of control events as "Name:Event" lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Forms_internal.h"
#include "platform/rtl/Clock.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/support/ScreenCompare.h" // GalleryTolerance, DifferingPixels

using Lines = std::vector<std::string>;

class TRecorder : public TObject {
public:
  Lines Log;
  static std::string NameOf(TObject* S) { return static_cast<TComponent*>(S)->Name(); }
  void Click(TObject* S) { Log.push_back(NameOf(S) + ":Click"); }
  void DblClick(TObject* S) { Log.push_back(NameOf(S) + ":DblClick"); }
  void Down(TObject* S, TMouseButton, TShiftState Shift, int, int) {
    Log.push_back(NameOf(S) + (Shift.Contains(ssDouble) ? ":Down(double)" : ":Down"));
  }
  void Up(TObject* S, TMouseButton, TShiftState, int, int) { Log.push_back(NameOf(S) + ":Up"); }
  void MouseEnter(TObject* S) { Log.push_back(NameOf(S) + ":MouseEnter"); }
  void MouseLeave(TObject* S) { Log.push_back(NameOf(S) + ":MouseLeave"); }
  void Enter(TObject* S) { Log.push_back(NameOf(S) + ":Enter"); }
  void Exit(TObject* S) { Log.push_back(NameOf(S) + ":Exit"); }
  // Mouse events and clicks of any control; focus events of windowed ones.
  void Hook(TControl* C);
};

// Runs one step each time the application is idle; a script that runs out while a modal loop
// still waits fails the test and ends the loop instead of hanging.
class TIdleScript : public TObject {
public:
  std::vector<std::function<void()>> Steps;
  TCustomForm* Guard = nullptr;
  void OnIdle(TObject* Sender, bool& Done);

private:
  size_t FNext = 0;
  int FSpins = 0;
};

// How many pixels of the window's client area inside R (client coordinates) have the colour Rgb
// (0xRRGGBB).
int CountWindowPixels(HWND Wnd, const TRect& R, uint32_t Rgb);

// Runs the application's loop until Done holds or five seconds of real time pass: what a real X
// server does comes at its own pace. False when Done never held.
bool WaitOnDisplay(const std::function<bool()>& Done);

class FormsTest : public ::testing::Test {
protected:
  TManualClockScope Clock;
  TRecorder Rec;
  std::vector<TCustomForm*> Owned;
  void SetUp() override;
  void TearDown() override;
  // A borderless form at (X, Y) with the given client size, freed after the test.
  TForm* MakeForm(int X, int Y, int W, int H, TFormBorderStyle Border = bsNone);
  // A form read from a text description, freed after the test. The forms layer's classes are
  // registered first; a suite registers the others it names. Raises what the reader raises.
  TForm* ReadForm(const std::string& Text);
  template <class T> T* Add(TWinControl* Parent, const char* Name, TRect R) {
    T* c = new T(Parent);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  }
  void Pump() { Application->ProcessMessages(); }
  // Screen point at (X, Y) of C's client area.
  static TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
  void Click(TControl* C, int X = 5, int Y = 5);
  // The gallery: a 260x170 dialog at (40, 40) holding a label, an edit, a default button, a
  // check box, a group box with two radio buttons (R1, R2; R2 checked), a panel, an ellipse
  // shape and a frame bevel. Not shown yet; freed after the test.
  TForm* MakeGalleryForm();
};

// Checks a captured picture against data/<Golden> (UPDATE_GOLDEN=1 in the environment first
// rewrites the golden file from it): at most MaxDiffering pixels may differ.
void ExpectPictureMatchesGolden(const std::string& Shot, const std::string& Golden,
                                double MaxDiffering);
// Captures the window, checks the capture against data/<Golden> (at most MaxDiffering pixels)
// and that X's screen shows the capture where the window is (GalleryTolerance).
class TXvfb;
void ExpectWindowOnScreenMatchesGolden(const TXvfb& X, HWND Wnd, const std::string& Golden,
                                       double MaxDiffering);
// Captures the window and checks it against data/<Golden>; at most Fraction of its pixels may
// differ.
void ExpectWindowMatchesGolden(HWND Wnd, const std::string& Golden,
                               double Fraction = GalleryTolerance);
// Asks the focused window for its context menu from the keyboard: Shift+F10, or the menu key.
void InjectContextMenuKey(bool ShiftF10);
