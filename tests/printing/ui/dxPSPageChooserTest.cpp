// The many-pages chooser: its cell and caption geometry, the direction it opens in against the
// work area, growing within the maxima, the choice the mouse and the keys make, and the whole
// modal road through ChooseManyPages with injected input.

#include "printing/ui/dxPSPageChooser.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

namespace {

// Open builds and places a chooser that the fixture owns, and the tests then query its geometry,
// call its methods directly or inject input and pump the messages. Positions near an edge are
// computed from Work, the work area read in SetUp, so they hold for whatever screen size the test
// runs on.
class PageChooserTest : public PSControlsTest {
protected:
  TRect Work;
  std::unique_ptr<TfmPageChooser> Chooser;

  void SetUp() override {
    PSControlsTest::SetUp();
    SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
  }
  void TearDown() override {
    Chooser.reset();
    PSControlsTest::TearDown();
  }
  // Replaces the chooser of an earlier call, so a pointer returned before is dead after the next
  // Open. Pictures and maxima are set before Place, which lays the window out from them; its last
  // argument, 20, is the height of the button the chooser opens from.
  TfmPageChooser* Open(TPoint Origin, int Columns, int Rows, int MaxColumns = 8, int MaxRows = 8,
                       TCustomImageList* Images = nullptr) {
    Chooser.reset(new TfmPageChooser(nullptr));
    Chooser->SetImage(Images, 0);
    Chooser->SetMaxima(MaxColumns, MaxRows);
    Chooser->Place(Origin, Columns, Rows, 20);
    return Chooser.get();
  }
  // The centre of a cell, in client coordinates.
  static TPoint Centre(TfmPageChooser* C, int Column, int Row) {
    const TRect r = C->CellRect(Column, Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

TEST_F(PageChooserTest, CellsAreSizedByThePictureAndTheStripLiesBelowTheRows) {
  // A picture taller than wide shows whether the strip follows the cell height.
  TImageList tall(nullptr);
  tall.SetWidth(16);
  tall.SetHeight(32);
  const struct {
    const char* Name;
    TCustomImageList* Images;
    // Expected cell size. The taller picture changes only the height, from 26 to 50, so a strip
    // placed by the cell width would show up as a failure.
    int CW, CH;
  } cases[] = {{"no pictures", nullptr, 26, 26}, {"16 x 32 pictures", &tall, 26, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfmPageChooser* f = Open(TPoint(100, 100), 3, 2, 8, 8, c.Images);
    // The formulas below hold only for a grid that runs rightward and downward, so the direction
    // is settled first.
    ASSERT_EQ(f->Direction(), 2);
    EXPECT_EQ(f->CellWidth(), c.CW);
    EXPECT_EQ(f->CellHeight(), c.CH);
    // The extra 2 is a one-pixel edge on each side: three 26-pixel cells give a client width of
    // 80, and cell (2, 1) runs from x = 53 to 79.
    EXPECT_EQ(f->ClientWidth(), 3 * c.CW + 2);
    EXPECT_EQ(f->ClientHeight(), 2 * c.CH + f->CaptionHeight() + 2);
    EXPECT_EQ(f->CellRect(2, 1), TRect(2 * c.CW + 1, c.CH + 1, 3 * c.CW + 1, 2 * c.CH + 1));
    const TRect strip = f->CaptionRect();
    EXPECT_EQ(strip.Top, 2 * c.CH + 1);
    EXPECT_EQ(strip.Bottom, f->ClientHeight() - 1);
    EXPECT_EQ(strip.Height(), f->CaptionHeight());
  }
}

TEST_F(PageChooserTest, OpensTowardTheRoomTheWorkAreaLeaves) {
  // The outer width of three columns: 78 pixels of cells plus 6 of borders, 84 in all. An origin
  // at Work.Right - extent + 1 leaves 83, one pixel too few, so the chooser must turn left.
  const int extent = 3 * 26 + 6;
  const struct {
    const char* Name;
    TPoint Origin;
    // As the cases show, 0 is left and up, 1 right and up, 2 right and down, 3 left and down.
    int Direction;
  } cases[] = {
      {"room right and below", TPoint(Work.Left + 50, Work.Top + 50), 2},
      {"near the right edge", TPoint(Work.Right - extent + 1, Work.Top + 50), 3},
      {"near the bottom", TPoint(Work.Left + 50, Work.Bottom - extent + 1), 1},
      {"near the bottom-right corner", TPoint(Work.Right - 10, Work.Bottom - 10), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfmPageChooser* f = Open(c.Origin, 3, 2);
    EXPECT_EQ(f->Direction(), c.Direction);
    if (!f->Rightward()) {
      // A leftward chooser is aligned with the edge of the work area, not with the origin's X.
      EXPECT_EQ(f->Left() + f->Width(), Work.Right);
    }
    if (!f->Downward()) {
      // The origin's Y is the button's lower edge, so an upward chooser has to end 20 pixels
      // higher to leave the button uncovered.
      EXPECT_EQ(f->Top() + f->Height(), c.Origin.Y - 20); // above the 20-pixel button
      EXPECT_EQ(f->CaptionRect().Top, 1);                 // the strip on top
    }
  }
}

TEST_F(PageChooserTest, GrowsLeftAndUpKeepingTheCornerAtTheButton) {
  TfmPageChooser* f = Open(TPoint(Work.Right - 10, Work.Bottom - 10), 2, 2);
  ASSERT_EQ(f->Direction(), 0);
  f->Show();
  Pump();
  // Recorded before growing: going from 2 to 4 columns adds 52 pixels, which must come off Left
  // while the right edge stays put, and likewise for Top and the bottom edge.
  const int right = f->Left() + f->Width(), bottom = f->Top() + f->Height();
  f->SetColCount(4);
  f->SetRowCount(3);
  EXPECT_EQ(f->ColCount(), 4);
  EXPECT_EQ(f->RowCount(), 3);
  EXPECT_EQ(f->Left() + f->Width(), right);
  EXPECT_EQ(f->Top() + f->Height(), bottom);
  EXPECT_EQ(f->Width(), 4 * 26 + 6);
  // The first cell sits in the corner next to the button: bottom right.
  EXPECT_EQ(f->CellRect(0, 0).Right, f->ClientWidth() - 1);
  EXPECT_EQ(f->CellRect(0, 0).Bottom, f->ClientHeight() - 1);
}

TEST_F(PageChooserTest, TheMouseChoosesCellsAndGrowsOnlyWhilePressedAndWithinTheMaxima) {
  // The grid opens with its columns already at the maximum of 3, while its 2 rows may still grow
  // to 4.
  TfmPageChooser* f = Open(TPoint(100, 100), 3, 2, 3, 4);
  f->Show();
  Pump();
  TPoint p = Centre(f, 1, 0);
  // Takes client coordinates and bypasses the input queue. Column index 1 in row index 0 selects 2
  // columns and 1 row, and the caption puts the rows first.
  f->MouseToChoice(p.X, p.Y);
  EXPECT_EQ(f->SelectedColumns(), 2);
  EXPECT_EQ(f->SelectedRows(), 1);
  EXPECT_EQ(f->CaptionText(), "1 x 2 Pages");
  // Unpressed, the caption strip is outside every cell: nothing is selected.
  f->MouseToChoice(p.X, f->CaptionRect().Top + 3);
  EXPECT_EQ(f->SelectedRows(), 0);
  EXPECT_EQ(f->CaptionText(), "Cancel");
  // Pressed, the grid follows the mouse down, but never past three columns.
  const TPoint first = f->ClientToScreen(Centre(f, 0, 0));
  InjectMouse(first.X, first.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(f->CaptionText(), "1 x 1 Pages");
  InjectMouse(first.X, first.Y, TInjectMouse::Click); // press and release inside: accepted
  Pump();
  EXPECT_EQ(f->Result(), TfmPageChooser::crAccepted);
  // The accepted click ended the choice, so the result is set back to let the same chooser take
  // another press.
  f->SetResult(TfmPageChooser::crRunning);
  InjectMouse(f->ClientToScreen(Centre(f, 1, 1)).X, f->ClientToScreen(Centre(f, 1, 1)).Y,
              TInjectMouse::Down);
  Pump();
  // Growth depends on the button being held, so the loop below would prove nothing without this.
  ASSERT_TRUE(f->Pressed());
  for (int step = 0; step < 6; ++step) {
    // The client height is read again on each pass, so the point stays near the bottom edge as
    // rows are added. Six passes are more than the two missing rows need, and X runs up to 200
    // pixels past the right edge, so both maxima are put to the test.
    f->MouseToChoice(f->ClientWidth() + 40 * step, f->ClientHeight() - 4);
    Pump();
  }
  EXPECT_EQ(f->ColCount(), 3);
  EXPECT_EQ(f->SelectedColumns(), 3);
  EXPECT_EQ(f->RowCount(), 4);
  EXPECT_EQ(f->SelectedRows(), 4);
  // Releases the button so that the press does not carry over into later input.
  InjectMouse(0, 0, TInjectMouse::Up);
  Pump();
}

TEST_F(PageChooserTest, ArrowKeysMoveTheSelectionEdgeAndEnterOrEscapeEnd) {
  // A fresh chooser starts with 2 columns and 1 row selected, as the Enter case shows. In the
  // first case Right makes that 3 columns and two Downs make it 3 rows, one more than the grid
  // opened with. The key that enlarges the selection is the one pointing away from the button, so
  // Left shrinks a rightward grid but grows a leftward one.
  const struct {
    const char* Name;
    TPoint Origin;
    std::vector<Word> Keys;
    int Columns, Rows;
    TfmPageChooser::TResult Result;
  } cases[] = {
      {"right and down grow downward-right",
       TPoint(100, 100),
       {VK_RIGHT, VK_DOWN, VK_DOWN},
       3,
       3,
       TfmPageChooser::crRunning},
      {"left shrinks, never below one",
       TPoint(100, 100),
       {VK_LEFT, VK_LEFT, VK_LEFT},
       1,
       1,
       TfmPageChooser::crRunning},
      {"up grows an upward grid",
       TPoint(100, Work.Bottom - 10),
       {VK_UP},
       2,
       2,
       TfmPageChooser::crRunning},
      {"left grows a leftward grid",
       TPoint(Work.Right - 10, 100),
       {VK_LEFT},
       3,
       1,
       TfmPageChooser::crRunning},
      {"enter accepts", TPoint(100, 100), {VK_RETURN}, 2, 1, TfmPageChooser::crAccepted},
      {"escape cancels",
       TPoint(100, 100),
       {VK_RIGHT, VK_ESCAPE},
       3,
       1,
       TfmPageChooser::crCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Selection and result persist in a chooser, so each case needs a new one.
    TfmPageChooser* f = Open(c.Origin, 3, 2);
    f->Show();
    Pump();
    for (Word k : c.Keys) Press(k);
    EXPECT_EQ(f->SelectedColumns(), c.Columns);
    EXPECT_EQ(f->SelectedRows(), c.Rows);
    EXPECT_EQ(f->Result(), c.Result);
  }
}

// The whole road: the chooser opens under a button, the mouse sweeps out 2 x 3 and clicks.
class ChooseManyPagesTest : public PageChooserTest {
protected:
  using S = TDialogSteps<TfmPageChooser>;
  std::unique_ptr<S> Steps;
  void SetUp() override {
    PageChooserTest::SetUp();
    Steps = std::make_unique<S>();
  }
  void TearDown() override {
    Steps.reset();
    PageChooserTest::TearDown();
  }
  // Returns a step instead of acting at once, since the chooser exists only while ChooseManyPages
  // runs. The arguments are captured by value to outlive this call, and the cell is turned into
  // screen coordinates only when the step runs.
  static S::TStep MouseAt(int Column, int Row, TInjectMouse Action) {
    return S::Do([=](TfmPageChooser* f) {
      const TPoint p = f->ClientToScreen(Centre(f, Column, Row));
      InjectMouse(p.X, p.Y, Action);
    });
  }
};

TEST_F(ChooseManyPagesTest, ASweptSelectionIsReturnedAndEscapeOrTheStripLeaveTheCountsAlone) {
  int rows = 2, columns = 3;
  // Cell indices start at 0, so (2, 1) means 3 columns and 2 rows. The caption is checked before
  // the click, which accepts the choice and closes the chooser.
  Steps->Set({MouseAt(0, 0, TInjectMouse::Move), MouseAt(2, 1, TInjectMouse::Move),
              S::Do([](TfmPageChooser* f) { EXPECT_EQ(f->CaptionText(), "2 x 3 Pages"); }),
              MouseAt(2, 1, TInjectMouse::Click)});
  // Rows come before columns here, the reverse of the order in Open. Both are passed by reference
  // and carry the choice back.
  EXPECT_TRUE(ChooseManyPages(nullptr, 0, TPoint(100, 100), rows, columns, 4, 5, 20));
  EXPECT_TRUE(Steps->AllRan());
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 2);

  rows = 1, columns = 1;
  Steps->Set({MouseAt(0, 0, TInjectMouse::Move),
              S::Do([](TfmPageChooser*) { InjectKeyPress(VK_ESCAPE); })});
  EXPECT_FALSE(ChooseManyPages(nullptr, 0, TPoint(100, 100), rows, columns, 4, 5, 20));
  EXPECT_TRUE(Steps->AllRan());
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);

  rows = 2, columns = 2;
  // With no button held, the strip lies outside every cell and selects nothing, so a click there
  // ends the choice with false and both counts stay at 2.
  Steps->Set({S::Do([](TfmPageChooser* f) {
    const TRect strip = f->CaptionRect();
    const TPoint p = f->ClientToScreen(TPoint(strip.Left + 5, strip.Top + 4));
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
  })});
  EXPECT_FALSE(ChooseManyPages(nullptr, 0, TPoint(100, 100), rows, columns, 4, 5, 20));
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 2);

  // A press outside the chooser cancels.
  Steps->Set({S::Do([](TfmPageChooser* f) {
    // Left and Top are already screen coordinates, so no conversion is needed; the point lies 40
    // pixels beyond the right edge.
    InjectMouse(f->Left() + f->Width() + 40, f->Top() + 5, TInjectMouse::Click);
  })});
  EXPECT_FALSE(ChooseManyPages(nullptr, 0, TPoint(100, 100), rows, columns, 4, 5, 20));
  EXPECT_TRUE(Steps->AllRan());
}

} // namespace
