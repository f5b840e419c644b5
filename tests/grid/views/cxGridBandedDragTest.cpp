// The banded view's dragging: the drop zones of a column over bands and band rows, columns
// dragged into rows, new rows and other bands (and refused by bands holding their own columns),
// bands moved within their fixed group, onto the customization form and back from its bands
// page, band sizing between its limits, the pressed band and the band caption click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableCustomizationForm.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridCustomizationForm_internal.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/BandedTestSupport.h"

namespace {

struct TBandEvents : TObject {
  std::vector<std::string> Log;
  void Pos(TcxGridBandedTableView*, TcxGridBand* B) { Log.push_back("pos " + B->Caption()); }
  void Size(TcxGridBandedTableView*, TcxGridBand* B) { Log.push_back("size " + B->Caption()); }
  void Click(TObject* B) { Log.push_back("click " + static_cast<TcxGridBand*>(B)->Caption()); }
};

class BandedDragTest : public BandedViewTest {
public:
  TBandEvents Events;

  // AColumns text columns "C0".. AWidth wide over four records, in no band yet.
  void MakeView(int AColumns, int AWidth = 60) {
    BandedViewTest::MakeView(AColumns, AWidth, 4);
    for (int c = 0; c < AColumns; ++c)
      View->Columns(c)->SetCaption(("C" + std::to_string(c)).c_str());
    View->SetOnBandPosChanged(MakeEvent<&TBandEvents::Pos>(&Events));
    View->SetOnBandSizeChanged(MakeEvent<&TBandEvents::Size>(&Events));
  }
  // Bands A (C0 C1 / C2) and B (C3).
  void MakeTwoBands() {
    MakeView(4);
    AddBand("A");
    AddBand("B");
    Place(0, 0, 0);
    Place(1, 0, 0);
    Place(2, 0, 1);
    Place(3, 1, 0);
    ShowForm();
  }
  TcxGridBandedTableController* Controller() {
    return static_cast<TcxGridBandedTableController*>(View->Controller());
  }
  TRect Caption(int AVisibleIndex) { return BandOf(AVisibleIndex)->HeaderViewInfo()->Bounds; }
  TRect HeaderOf(int AColumn) {
    return Layout()->HeaderViewInfo()->Items(View->Columns(AColumn)->VisibleIndex())->Bounds;
  }
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  void Press(TPoint P) {
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Mouse(TInjectMouse::Down, P);
  }
  void MoveTo(TPoint AFrom, TPoint ATo) {
    for (int i = 1; i <= 4; ++i)
      Mouse(TInjectMouse::Move,
            TPoint(AFrom.X + (ATo.X - AFrom.X) * i / 4, AFrom.Y + (ATo.Y - AFrom.Y) * i / 4));
  }
  void Drag(TPoint AFrom, TPoint ATo) {
    Press(AFrom);
    MoveTo(AFrom, ATo);
    Mouse(TInjectMouse::Up, ATo);
  }
  // Each band in collection order with its rows of captions: "A[C0 C1][C2] B[C3]"; a hidden
  // band in braces.
  std::string Arrangement() {
    std::string s;
    for (int b = 0; b < View->Bands()->Count(); ++b) {
      TcxGridBand* band = View->Bands()->Items(b);
      if (!s.empty()) s += " ";
      s += band->Visible() ? band->Caption().c_str()
                           : "{" + std::string(band->Caption().c_str()) + "}";
      for (int r = 0; r < band->Rows()->Count(); ++r) {
        s += "[";
        TcxGridBandRow* row = band->Rows()->Items(r);
        for (int i = 0; i < row->Count(); ++i)
          s += (i ? " " : "") + std::string(row->Items(i)->Caption().c_str());
        s += "]";
      }
    }
    return s;
  }
  // The visible bands' captions in visible order.
  std::string VisibleBands() {
    std::string s;
    for (int i = 0; i < View->Bands()->GetVisibleCount(); ++i)
      s += (i ? " " : "") + std::string(View->Bands()->GetVisibleItem(i)->Caption().c_str());
    return s;
  }
  static TPoint Centre(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Column drop zones and column moving

TEST_F(BandedDragTest, AColumnsDropZoneNamesTheBandRowAndColumnPlace) {
  MakeTwoBands();
  // Rows below the last one count 20 pixels further only while a column is dragged.
  Controller()->SetMovingColumn(View->Columns(0));
  const TRect c0 = HeaderOf(0), c1 = HeaderOf(1), c2 = HeaderOf(2), c3 = HeaderOf(3);
  struct Case {
    const char* Name;
    TPoint At;
    bool HasZone;
    int ItemIndex, Band, Row, Col;
  } cases[] = {
      {"left half of C0", TPoint(c0.Left + 3, c0.Top + 3), true, 0, 0, 0, 0},
      {"right half of C0", TPoint(c0.Right - 8, c0.Top + 3), true, 0, 0, 0, 1},
      {"right half of C1", TPoint(c1.Right - 8, c1.Top + 3), true, 1, 0, 0, 2},
      {"left half of C2 in row 1", TPoint(c2.Left + 3, c2.Top + 6), true, 2, 0, 1, 0},
      {"left half of C3 in band B", TPoint(c3.Left + 3, c3.Top + 3), true, 3, 1, 0, 0},
      {"below band B's only row", TPoint(c3.Left + 10, c3.Bottom + 10), true, -1, 1, 1, 0},
      {"on band A's caption", Centre(Caption(0)), false, 0, 0, 0, 0},
      {"far below the header", TPoint(c0.Left + 10, c2.Bottom + 60), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TcxGridColumnContainerZone> zone = Layout()->HeaderViewInfo()->GetZone(c.At);
    ASSERT_EQ(zone != nullptr, c.HasZone);
    if (!zone) continue;
    auto* banded = dynamic_cast<TcxGridBandedColumnContainerZone*>(zone.get());
    ASSERT_NE(banded, nullptr);
    EXPECT_EQ(banded->ItemIndex, c.ItemIndex);
    EXPECT_EQ(banded->Band, View->Bands()->Items(c.Band));
    EXPECT_EQ(banded->RowIndex, c.Row);
    EXPECT_EQ(banded->ColIndex, c.Col);
  }
  // Zones are equal only with the same band, row and column place.
  TcxGridBandedColumnContainerZone a(0, View->Bands()->Items(0), 0, 0);
  TcxGridBandedColumnContainerZone b(0, View->Bands()->Items(0), 0, 1);
  TcxGridColumnContainerZone plain(0);
  EXPECT_TRUE(a.IsEqual(&a));
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&plain));
  Controller()->SetMovingColumn(nullptr);
}

TEST_F(BandedDragTest, ADraggedColumnGoesIntoTheRowBandOrNewRowItIsDroppedOn) {
  struct Case {
    const char* Name;
    int Column;
    // Where the mouse goes up, from the layout before the drag.
    std::function<TPoint(BandedDragTest*)> At;
    std::function<void(TcxGridBandedTableView*)> Setup;
    std::string Expected;
  };
  auto leftOf = [](int c) {
    return
        [c](BandedDragTest* t) { return TPoint(t->HeaderOf(c).Left + 3, t->HeaderOf(c).Top + 3); };
  };
  auto rightOf = [](int c) {
    return
        [c](BandedDragTest* t) { return TPoint(t->HeaderOf(c).Right - 8, t->HeaderOf(c).Top + 3); };
  };
  auto below = [](int c) {
    return [c](BandedDragTest* t) {
      return TPoint(t->HeaderOf(c).Left + 10, t->HeaderOf(c).Bottom + 10);
    };
  };
  auto none = [](TcxGridBandedTableView*) {};
  const Case cases[] = {
      {"same row, after its neighbour", 0, rightOf(1), none, "A[C1 C0][C2] B[C3]"},
      {"same row, its own place", 0, rightOf(0), none, "A[C0 C1][C2] B[C3]"},
      {"into another row", 2, leftOf(1), none, "A[C0 C2 C1] B[C3]"},
      {"into another band", 0, leftOf(3), none, "A[C1][C2] B[C0 C3]"},
      {"into a new row below another band's row", 1, below(3), none, "A[C0][C2] B[C3][C1]"},
      {"alone in its row, into a new row just below it", 2, below(2), none, "A[C0 C1][C2] B[C3]"},
      {"a band holding its own columns refuses others", 0, leftOf(3),
       [](TcxGridBandedTableView* v) {
         v->Bands()->Items(1)->Options()->SetHoldOwnColumnsOnly(true);
       },
       "A[C0 C1][C2] B[C3]"},
      {"and keeps its own", 3, leftOf(0),
       [](TcxGridBandedTableView* v) {
         v->Bands()->Items(1)->Options()->SetHoldOwnColumnsOnly(true);
       },
       "A[C0 C1][C2] B[C3]"},
      {"but moves them inside itself", 0, rightOf(1),
       [](TcxGridBandedTableView* v) {
         v->Bands()->Items(0)->Options()->SetHoldOwnColumnsOnly(true);
       },
       "A[C1 C0][C2] B[C3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeTwoBands();
    c.Setup(View);
    const TPoint from = Centre(HeaderOf(c.Column));
    const TPoint to = c.At(this);
    Drag(from, to);
    EXPECT_EQ(Arrangement(), c.Expected);
    EXPECT_FALSE(Controller()->IsDragging());
    delete View;
    View = nullptr;
    for (int i = Grid->Levels()->Count() - 1; i >= 0; --i) delete Grid->Levels()->Items(i);
  }
}

// ---------------------------------------------------------------------------------------------
// Band moving

TEST_F(BandedDragTest, ABandMovesOnlyWithinItsFixedGroup) {
  struct Case {
    const char* Name;
    int From;   // visible index of the dragged band
    int Before; // visible index of the band dropped on (left part); -1 after the last band
    std::string Expected;
    bool Moved;
  };
  // L is fixed left, R fixed right; visible order L A B C R.
  const Case cases[] = {
      {"C before A", 3, 1, "L C A B R", true},
      {"A after C", 1, 4, "L B C A R", true},
      {"A before B: its own place", 1, 2, "L A B C R", false},
      {"A among the left-fixed bands", 1, 0, "L A B C R", false},
      {"R among the scrolled bands", 4, 2, "L A B C R", false},
      {"B before L", 2, 0, "L A B C R", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeView(5, 50);
    AddBand("A");
    AddBand("L", fkLeft);
    AddBand("B");
    AddBand("R", fkRight);
    AddBand("C");
    for (int b = 0; b < 5; ++b) Place(b, b);
    ShowForm();
    ASSERT_EQ(VisibleBands(), "L A B C R");
    Events.Log.clear();
    const TPoint from = Centre(Caption(c.From));
    // The left quarter of the target caption, or after the last caption of the scrolled bands.
    const TRect target = Caption(c.Before == -1 ? 3 : c.Before);
    const TPoint to = c.Before == 4 ? TPoint(Caption(3).Right - 3, target.Top + 3)
                                    : TPoint(target.Left + target.Width() / 4, target.Top + 3);
    Drag(from, to);
    EXPECT_EQ(VisibleBands(), c.Expected);
    EXPECT_EQ(Events.Log.size(), c.Moved ? 1u : 0u);
    EXPECT_EQ(Controller()->MovingBand(), nullptr);
    delete View;
    View = nullptr;
    for (int i = Grid->Levels()->Count() - 1; i >= 0; --i) delete Grid->Levels()->Items(i);
  }
}

TEST_F(BandedDragTest, ABandDropPlaceAndItsArrows) {
  MakeView(3, 60);
  AddBand("A");
  AddBand("B");
  AddBand("C");
  for (int b = 0; b < 3; ++b) Place(b, b);
  ShowForm();
  TcxGridBandHeaderMovingObject object(View->GetSite());
  object.Band = View->Bands()->Items(0);
  struct Case {
    int Dest;
    bool CanDrop;
    int DropIndex;
  } cases[] = {{-1, false, 0}, {0, false, 0}, {1, false, 0},
               {2, true, 1},   {3, true, 2},  {4, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dest);
    object.DestBandIndex = c.Dest;
    EXPECT_EQ(object.CanDrop(), c.CanDrop);
    if (c.CanDrop) {
      EXPECT_EQ(object.GetDropIndex(), c.DropIndex);
    }
  }
  // The arrows stand at the left edge of the band dropped before, or past the last band's right.
  object.DestBandIndex = 2;
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Left, Caption(2).Left);
  object.DestBandIndex = 3;
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Left, Caption(2).Right);
  EXPECT_TRUE(object.GetVerticalArrows());
  // Hiding needs BandHiding or an open customization form, and another visible band.
  EXPECT_FALSE(object.CanRemove());
  View->OptionsCustomize()->SetBandHiding(true);
  EXPECT_TRUE(object.CanRemove());
  View->Bands()->Items(1)->SetVisible(false);
  View->Bands()->Items(2)->SetVisible(false);
  EXPECT_FALSE(object.CanRemove()) << "the only visible band";
}

// A scrolled band's place half under the left-fixed band: its arrows stand at the edge of the
// scrolled area, never over the fixed band.
TEST_F(BandedDragTest, ArrowsOfAScrolledPlaceStayOutOfTheFixedBands) {
  MakeView(4, 100);
  AddBand("L", fkLeft);
  AddBand("A");
  AddBand("B");
  AddBand("C");
  for (int b = 0; b < 4; ++b) Place(b, b);
  Form->SetBounds(0, 0, 400, 200);
  ShowForm();
  TcxGridBandHeaderMovingObject object(View->GetSite());
  object.Band = View->Bands()->Items(3);
  static_cast<TcxGridTableController*>(View->Controller())->SetLeftPos(50);
  Pump();
  const TRect scrolled = Layout()->GetScrollableAreaBounds();
  ASSERT_LT(Caption(1).Left, scrolled.Left) << "band A starts under the fixed band";
  object.DestBandIndex = 1;
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Left, scrolled.Left);
  ASSERT_LT(Caption(2).Left, scrolled.Right);
  object.DestBandIndex = 2;
  EXPECT_EQ(object.GetArrowAreaBounds(gapLeft).Left, Caption(2).Left) << "inside: as it stands";
}

// ---------------------------------------------------------------------------------------------
// Band sizing

TEST_F(BandedDragTest, ABandIsSizedByItsCaptionsEdgeWithinItsLimits) {
  MakeView(4, 60);
  AddBand("A");
  AddBand("B");
  Place(0, 0);
  Place(1, 0);
  Place(2, 1);
  Place(3, 1);
  ShowForm();
  const TRect a = Caption(0);
  const TPoint edge(a.Right - 1, Centre(a).Y);
  ASSERT_EQ(Layout()->GetHitTest(edge)->GetHitTestCode(), 254);
  EXPECT_EQ(Layout()->GetHitTest(edge)->Cursor(), crcxHorzSize);
  struct Case {
    const char* Name;
    int Delta;
    int Expected; // the band's Width afterwards
  } cases[] = {
      {"wider", 40, 160},
      {"narrower", -50, 110},
      {"not below its columns' minimum", -400, BandOf(0)->GetMinWidth()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.Log.clear();
    const TRect now = Caption(0);
    const TPoint from(now.Right - 1, Centre(now).Y);
    Press(from);
    EXPECT_EQ(Controller()->SizingBand(), View->Bands()->Items(0));
    Mouse(TInjectMouse::Move, TPoint(from.X + c.Delta, from.Y));
    Mouse(TInjectMouse::Up, TPoint(from.X + c.Delta, from.Y));
    EXPECT_EQ(View->Bands()->Items(0)->Width(), c.Expected);
    EXPECT_EQ(Caption(0).Width(), c.Expected);
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"size A"}));
    EXPECT_EQ(Controller()->SizingBand(), nullptr);
  }
  // Without sizing there is no edge.
  View->Bands()->Items(0)->Options()->SetSizing(false);
  EXPECT_NE(Layout()->GetHitTest(TPoint(Caption(0).Right - 1, edge.Y))->GetHitTestCode(), 254);
}

TEST_F(BandedDragTest, UnderAutoWidthTheSizedBandAndThoseLeftOfItKeepTheirWidths) {
  MakeView(3, 60);
  AddBand("A");
  AddBand("B");
  AddBand("C");
  for (int b = 0; b < 3; ++b) Place(b, b);
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  TcxGridBands* bands = View->Bands();
  struct Case {
    int Sized;
    std::vector<bool> Fixed;
  } cases[] = {{0, {true, false, false}}, {1, {true, true, false}}, {2, {false, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sized);
    Controller()->SetSizingBand(bands->Items(c.Sized));
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(Controller()->IsBandFixedDuringSizing(bands->Items(b)), c.Fixed[size_t(b)]) << b;
  }
  Controller()->SetSizingBand(nullptr);
  EXPECT_FALSE(Controller()->IsBandFixedDuringSizing(bands->Items(0)));
  // Sizing the first band by its edge: it takes the new width, the others share the rest and
  // every band's Width holds what it shows.
  const int client = Layout()->GetClientBounds().Width();
  const TRect a = Caption(0);
  const TPoint from(a.Right - 1, Centre(a).Y);
  Press(from);
  Mouse(TInjectMouse::Move, TPoint(from.X + 50, from.Y));
  Mouse(TInjectMouse::Up, TPoint(from.X + 50, from.Y));
  EXPECT_EQ(Caption(0).Width(), a.Width() + 50);
  int sum = 0;
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(bands->Items(b)->Width(), BandOf(b)->GetContentWidth()) << b;
    sum += BandOf(b)->Bounds.Width();
  }
  EXPECT_EQ(sum, client);
  // The last band may not push the others below their minimum.
  EXPECT_LE(BandOf(2)->GetMaxWidth(), client - BandOf(0)->GetMinWidth() - BandOf(1)->GetMinWidth());
}

// ---------------------------------------------------------------------------------------------
// Pressing and clicking

TEST_F(BandedDragTest, APressOnACaptionPressesTheBandAndClicksIt) {
  MakeTwoBands();
  View->Bands()->Items(1)->SetOnHeaderClick(MakeEvent<&TBandEvents::Click>(&Events));
  const TPoint at = Centre(Caption(1));
  Press(at);
  EXPECT_EQ(Controller()->PressedBand(), View->Bands()->Items(1));
  EXPECT_TRUE(BandOf(1)->HeaderViewInfo()->IsPressed());
  EXPECT_FALSE(BandOf(0)->HeaderViewInfo()->IsPressed());
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"click B"}));
  Mouse(TInjectMouse::Up, at);
  EXPECT_EQ(Controller()->PressedBand(), nullptr);
  EXPECT_FALSE(BandOf(1)->HeaderViewInfo()->IsPressed());
  // A double click on the sizing edge fits the band to its columns again.
  View->Bands()->Items(0)->SetWidth(200);
  Pump();
  const TRect b = Caption(0);
  const TPoint edge(b.Right - 1, Centre(b).Y);
  ASSERT_EQ(Layout()->GetHitTest(edge)->GetHitTestCode(), 254);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Click, edge);
  Mouse(TInjectMouse::Click, edge);
  EXPECT_EQ(View->Bands()->Items(0)->Width(), 0);
  EXPECT_LT(Caption(0).Width(), b.Width()) << "as wide as its fitted columns";
}

TEST_F(BandedDragTest, ABandFreedWhileDraggedEndsTheDrag) {
  MakeTwoBands();
  const TPoint from = Centre(Caption(1));
  Press(from);
  MoveTo(from, TPoint(Caption(0).Left + 5, from.Y));
  ASSERT_TRUE(Controller()->IsDragging());
  EXPECT_EQ(Controller()->MovingBand(), View->Bands()->Items(1));
  delete View->Bands()->Items(1);
  EXPECT_FALSE(Controller()->IsDragging());
  EXPECT_EQ(Controller()->MovingBand(), nullptr);
  Mouse(TInjectMouse::Up, TPoint(Caption(0).Left + 5, from.Y));
  EXPECT_EQ(VisibleBands(), "A");
}

// ---------------------------------------------------------------------------------------------
// The customization form's bands page

TEST_F(BandedDragTest, TheBandsPageListsHiddenBandsAndTakesThemBack) {
  MakeView(4, 60);
  AddBand("Zulu");
  AddBand("Alpha");
  AddBand("Mike");
  AddBand("Kept");
  for (int b = 0; b < 4; ++b) Place(b, b);
  View->Bands()->Items(0)->SetVisible(false);
  View->Bands()->Items(3)->SetVisible(false);
  View->Bands()->Items(3)->SetHidden(true);
  ShowForm();
  Controller()->SetCustomization(true);
  Pump();
  auto* form =
      dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ActiveCustomizationPage(form->PageControl()), form->BandsPage());
  EXPECT_TRUE(IsCustomizationPageTabVisible(form->BandsPage()));
  TcxGridBandedTableBandsListBox* list = form->BandsListBox();
  auto items = [&] {
    std::vector<std::string> s;
    for (int i = 0; i < list->Items()->Count(); ++i) s.push_back(list->Items()->Strings(i).c_str());
    return s;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"Zulu"})) << "a Hidden band is never listed";
  // A caption dragged onto the form hides its band, which the list shows in its place.
  const TPoint from = Centre(Caption(1));
  const TPoint onForm = View->GetSite()->ScreenToClient(
      TPoint(form->BoundsRect().Left + 40, form->BoundsRect().Top + 60));
  Drag(from, onForm);
  EXPECT_FALSE(View->Bands()->Items(2)->Visible());
  EXPECT_EQ(items(), (std::vector<std::string>{"Mike", "Zulu"}));
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"pos Mike"}));
  // The last visible band stays.
  Drag(Centre(Caption(0)), onForm);
  EXPECT_TRUE(View->Bands()->Items(1)->Visible());
  // Dragged from the list before Alpha's caption: Zulu is shown first.
  const TPoint start = list->ClientToScreen(Centre(list->ItemRect(1)));
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  InjectMouse(start.X, start.Y, TInjectMouse::Down);
  Pump();
  const TPoint target =
      View->GetSite()->ClientToScreen(TPoint(Caption(0).Left + 3, Caption(0).Top + 3));
  for (int i = 1; i <= 6; ++i) {
    InjectMouse(start.X + (target.X - start.X) * i / 6, start.Y + (target.Y - start.Y) * i / 6);
    Pump();
  }
  EXPECT_TRUE(Controller()->IsDragging());
  InjectMouse(target.X, target.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(VisibleBands(), "Zulu Alpha");
  EXPECT_EQ(items(), (std::vector<std::string>{"Mike"}));
  Controller()->SetCustomization(false);
  // Without band moving the bands page shows no tab.
  View->OptionsCustomize()->SetBandMoving(false);
  Controller()->SetCustomization(true);
  Pump();
  form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(IsCustomizationPageTabVisible(form->BandsPage()));
  Controller()->SetCustomization(false);
}
