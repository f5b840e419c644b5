// The inner text edit's roads on the private X server: a text dragged by xdotool from the native
// edit of an editor that drags automatically and dropped on another editor's native edit (which
// its editor hears in its own coordinates), and a right click on an editor that paints its own
// text reaching the editor; the windows show as their captures.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

// The editor that a drag carries: the editors drag through a drag object of their own.
TcxCustomTextEdit* Dragged(TObject* Source) {
  auto* object = dynamic_cast<TBaseDragControlObject*>(Source);
  return dynamic_cast<TcxCustomTextEdit*>(object ? object->Control() : Source);
}

// The drag's passes over the target in its editor's points and the drop, taking the dragged
// editor's text; the context request is answered without a menu.
struct TDrops : TObject {
  Lines Log;
  int Overs = 0;
  std::vector<std::string> Points;
  void Over(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
    Points.push_back(std::to_string(X) + "," + std::to_string(Y));
    ++Overs;
    Accept = Dragged(Source) != nullptr;
  }
  void Drop(TObject* Sender, TObject* Source, int X, int Y) {
    AnsiString text;
    Dragged(Source)->GetDisplayText(text);
    static_cast<TcxCustomTextEdit*>(Sender)->SetEditValue(Variant(text));
    Log.push_back("drop@" + std::to_string(X) + "," + std::to_string(Y));
  }
  void Popup(TObject* Sender, TPoint, bool& Handled) {
    Log.push_back(std::string(static_cast<TComponent*>(Sender)->Name().c_str()) + ":popup");
    Handled = true;
  }
};

bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(FormsTest, OnTheDisplayATextIsDraggedBetweenEditorsAndARightClickReachesTheEditor) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is dragged on a display")) return;
  TForm* f = MakeForm(30, 30, 200, 110);
  f->SetColor(clBtnFace);
  auto* from = Add<TStyledTextEdit>(f, "From", Bounds(10, 10, 180, 21));
  auto* to = Add<TStyledTextEdit>(f, "To", Bounds(10, 45, 180, 21));
  auto* fixed = Add<TStyledTextEdit>(f, "Fixed", Bounds(10, 80, 180, 21));
  from->SetEditValue(Variant(AnsiString("Apricot")));
  from->SetDragMode(dmAutomatic);
  TDrops drops;
  to->SetOnDragOver(MakeEvent<&TDrops::Over>(&drops));
  to->SetOnDragDrop(MakeEvent<&TDrops::Drop>(&drops));
  fixed->Props()->Style = cxesFixedList;
  fixed->Props()->Changed();
  fixed->SetOnContextPopup(MakeEvent<&TDrops::Popup>(&drops));
  f->Show();
  Pump();

  const TPoint a = from->InnerTextEdit()->ClientToScreen(Point(20, 8));
  TcxCustomInnerTextEdit* target = to->InnerTextEdit();
  const TPoint b = target->ClientToScreen(Point(40, 8));
  auto xy = [](TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); };
  screen.Xdo("mousemove " + xy(a) + " mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return from->Dragging(); })) << "the press starts the editor's drag";
  screen.Xdo("mousemove " + xy(Point(a.X + 10, a.Y + 15)));
  screen.Xdo("mousemove " + xy(b));
  ASSERT_TRUE(WaitFor([&] { return drops.Overs > 0; })) << "the drag never came over the editor";
  screen.Xdo("mousemove " + xy(Point(b.X + 1, b.Y)));
  // The editor hears the drag over its native edit in its own coordinates.
  const std::string expected =
      std::to_string(41 + target->Left()) + "," + std::to_string(8 + target->Top());
  EXPECT_TRUE(WaitFor([&] {
    return std::find(drops.Points.begin(), drops.Points.end(), expected) != drops.Points.end();
  })) << "no pass over "
      << expected;
  screen.ExpectShowsCapture(f->Handle(), "dragging");
  screen.Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor([&] { return !drops.Log.empty(); })) << "no drop arrived";
  EXPECT_EQ(drops.Log[0], "drop@" + expected);
  EXPECT_FALSE(from->Dragging());
  AnsiString text;
  to->GetDisplayText(text);
  EXPECT_EQ(text, "Apricot");
  screen.ExpectShowsCapture(f->Handle(), "dropped");

  // The fixed list paints its own text: the right click is the editor's, no menu shows.
  const TPoint c = fixed->InnerTextEdit()->ClientToScreen(Point(20, 8));
  screen.Xdo("mousemove " + xy(c) + " click 3");
  EXPECT_TRUE(WaitFor([&] { return drops.Log.size() == 2; }));
  EXPECT_EQ(drops.Log.back(), "Fixed:popup");
  screen.ExpectShowsCapture(f->Handle(), "right-clicked");

  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
}
