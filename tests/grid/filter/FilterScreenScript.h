#pragma once
// The screen suites' script: steps run from the application's idle passes, so they run in
// whichever modal loop waits.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "grid/filter/cxFilterControlListBox.h"
#include "platform/forms/Forms.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"

// Screen coordinates of P of C's client area, as xdotool takes them.
inline std::string ScreenAt(TControl* C, const TPoint& P) {
  const TPoint s = C->ClientToScreen(P);
  return std::to_string(s.X) + " " + std::to_string(s.Y);
}

inline TPoint Centre(const TRect& R) {
  return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// Runs steps from the application's idle passes, in whichever loop waits (the dialog's, a file
// dialog's): each step's action once, then the next step when its condition holds. A step that
// waits more than eight seconds fails the test and closes every modal form.
class TScreenScript : public TObject {
public:
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::function<bool()> Done;
  };
  std::vector<TStep> Steps;
  size_t Next = 0;
  bool Failed = false;
  std::function<void()> OnFail;

  void OnIdle(TObject*, bool& Done) {
    Done = false;
    if (Next >= Steps.size()) return;
    TStep& s = Steps[Next];
    if (!FStarted) {
      FStarted = true;
      FSince = std::chrono::steady_clock::now();
      if (s.Act) s.Act();
      return;
    }
    if (!s.Done || s.Done()) {
      ++Next;
      FStarted = false;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (std::chrono::steady_clock::now() - FSince > std::chrono::seconds(8)) {
      ADD_FAILURE() << "step " << Next << " (\"" << s.What << "\") waited in vain";
      Failed = true;
      if (OnFail) OnFail();
      Next = Steps.size();
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->FormState().Contains(fsModal))
          Screen->Forms(i)->SetModalResult(mrAbort);
    }
  }

private:
  bool FStarted = false;
  std::chrono::steady_clock::time_point FSince;
};

// The builder's list dropped down for AElement (the control's client coordinates): in a window
// of its own just below the element (or just above it), which the screen shows as its capture
// does, and which matches the golden picture AGolden (none: not compared).
inline void ExpectListDroppedDown(TPrivateDisplay& AScreen, TcxCustomFilterControl* AControl,
                                  const TRect& AElement, const char* AWhen, const char* AGolden) {
  SCOPED_TRACE(AWhen);
  TcxFilterControlListPopup* popup = AControl->ListPopup();
  ASSERT_TRUE(popup->Visible());
  TRect where;
  GetWindowRect(popup->Handle(), &where);
  const TPoint top = AControl->ClientToScreen(TPoint(AElement.Left, AElement.Top));
  const TPoint bottom = AControl->ClientToScreen(TPoint(AElement.Left, AElement.Bottom));
  EXPECT_EQ(where.Left, top.X);
  EXPECT_TRUE(where.Top == bottom.Y || where.Bottom == top.Y)
      << "the list stands at " << where.Top << ".." << where.Bottom << ", the element at " << top.Y
      << ".." << bottom.Y;
  AScreen.ExpectShowsCapture(popup->Handle(), AWhen, [] { Application->ProcessMessages(); });
  if (AGolden) ExpectWindowMatchesGolden(popup->Handle(), AGolden);
}
