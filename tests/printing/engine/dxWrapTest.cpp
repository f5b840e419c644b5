/*
 * Tests the wrappers that put change notifications around a TPoint and a TRect. A setter or Assign
 * first fires OnChanging with the proposed value, which the handler may alter, and then OnChange;
 * both carry flag bits for the coordinates that change. The listener logs the calls as text, and
 * the tests compare that log with the expected sequence, clearing it between steps.
 */
#include "printing/engine/dxWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Records every notification and, when asked, clamps proposed values to 100.
struct TWrapperListener : TObject {
  std::vector<std::string> Calls;
  bool Clamp = false;
  void Change(TObject*, int Flags) { Calls.push_back("change " + std::to_string(Flags)); }
  // P is passed by reference, so what the handler leaves in it is the value the wrapper stores.
  void ChangingPoint(TObject*, int Flags, TPoint& P) {
    Calls.push_back("changing " + std::to_string(Flags));
    if (Clamp) P = TPoint(std::min(P.X, 100), std::min(P.Y, 100));
  }
  void ChangingRect(TObject*, int Flags, TRect& R) {
    Calls.push_back("changing " + std::to_string(Flags) + " " + std::to_string(R.Left) + "," +
                    std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
                    std::to_string(R.Bottom));
    if (Clamp) R.Top = std::min(R.Top, 100);
  }
};

TEST(dxWrapTest, RectSidesNotifyOnlyRealChanges) {
  TWrapperListener l;
  TdxRectWrapper r(1, 2, 3, 4);
  r.OnChange = MakeEvent<&TWrapperListener::Change>(&l);
  r.OnChanging = MakeEvent<&TWrapperListener::ChangingRect>(&l);
  r.SetTop(2);
  EXPECT_TRUE(l.Calls.empty());
  r.SetTop(7);
  // Flag 2 stands for the top side. The proposed rectangle carries the new top alone and zeros
  // elsewhere, so a handler has to read the flags to know which side counts.
  EXPECT_EQ(l.Calls, (std::vector<std::string>{"changing 2 0,7,0,0", "change 2"}));
  EXPECT_EQ(r.Rect(), TRect(1, 7, 3, 4));
  l.Calls.clear();
  l.Clamp = true;
  r.SetTop(500);
  EXPECT_EQ(r.Top(), 100);
  r.SetBottom(9);
  EXPECT_EQ(r.Items(3), 9);
  EXPECT_EQ(l.Calls.back(), "change 8");
  l.Calls.clear();
  TdxRectWrapper other(5, 6, 7, 8);
  r.Assign(&other);
  // All four sides differ, so one pair of calls reports them together: 1 + 2 + 4 + 8 = 15.
  // Clamping is still on, but a top of 6 is under 100.
  EXPECT_EQ(l.Calls, (std::vector<std::string>{"changing 15 5,6,7,8", "change 15"}));
  r.Assign(&other);
  EXPECT_EQ(l.Calls.size(), 2u);
  r.Assign(nullptr);
  EXPECT_EQ(r.Rect(), TRect(0, 0, 0, 0));
  TdxPointWrapper p;
  EXPECT_THROW(r.Assign(&p), EConvertError);
}

TEST(dxWrapTest, PointChangesAndAssign) {
  TWrapperListener l;
  TdxPointWrapper p;
  p.OnChange = MakeEvent<&TWrapperListener::Change>(&l);
  p.OnChanging = MakeEvent<&TWrapperListener::ChangingPoint>(&l);
  p.Assign(nullptr); // already (0, 0): nothing
  EXPECT_TRUE(l.Calls.empty());
  p.SetX(5);
  p.SetY(6);
  EXPECT_EQ(l.Calls,
            (std::vector<std::string>{"changing 1", "change 1", "changing 2", "change 2"}));
  l.Clamp = true;
  TdxPointWrapper big(300, 40);
  p.Assign(&big);
  // The proposed (300, 40) is clamped to (100, 40) before it is stored; flags 1 + 2 make the 3
  // below.
  EXPECT_EQ(p.Point(), TPoint(100, 40));
  EXPECT_EQ(p.Items(0), 100);
  EXPECT_EQ(l.Calls.back(), "change 3");
}

TEST(dxWrapTest, RegisteredForStoredDescriptions) {
  EXPECT_EQ(GetClass("TdxPointWrapper"), TdxPointWrapper::StaticClass());
  EXPECT_EQ(GetClass("TdxRectWrapper"), TdxRectWrapper::StaticClass());
}

} // namespace
