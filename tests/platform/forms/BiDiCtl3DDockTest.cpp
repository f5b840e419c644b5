// Reading order and 3-D look inherited through parents, their stored form, and docking clients
// into a dock site with its dock tree.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/DockTree.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

// Checks how property values travel down a tree of controls and how panels become docked clients
// of another panel. The inheritance tests change a form and read its children, then look at the
// window styles and the stored text that result; one more follows wheel messages through their
// handlers. The docking tests build sites and clients with DockTest's helpers, whose events write
// to one log, so their order can be compared as a list of lines. Expected positions come from
// bands that each begin with a 12 pixel grabber.
class InheritanceTest : public FormsTest {};

TEST_F(InheritanceTest, BiDiModeAndCtl3DFollowTheParentUntilSetOwnValues) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* p = Add<TPanel>(f, "P", Bounds(0, 0, 150, 80));
  auto* e = Add<TEdit>(p, "E", Bounds(5, 5, 60, 21));
  auto* l = Add<TLabel>(p, "L", Bounds(5, 40, 60, 13));
  EXPECT_EQ(e->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(e->ParentBiDiMode());
  EXPECT_TRUE(e->Ctl3D());
  EXPECT_TRUE(e->ParentCtl3D());

  f->SetBiDiMode(bdRightToLeft);
  f->SetCtl3D(false);
  // Down two levels, windowed and graphic children alike.
  EXPECT_EQ(p->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(e->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(l->BiDiMode(), bdRightToLeft);
  // bdRightToLeft turns both the reading order and the alignment; the reading-only value set
  // further down turns just the reading.
  EXPECT_TRUE(e->UseRightToLeftAlignment());
  EXPECT_FALSE(e->Ctl3D());
  EXPECT_TRUE(e->ParentBiDiMode());

  // An own value stops the inheritance; ParentX on again takes the parent's value back.
  e->SetBiDiMode(bdRightToLeftReadingOnly);
  e->SetCtl3D(true);
  // Setting a value clears the matching ParentX flag by itself, without a separate call.
  EXPECT_FALSE(e->ParentBiDiMode());
  EXPECT_FALSE(e->ParentCtl3D());
  EXPECT_TRUE(e->UseRightToLeftReading());
  EXPECT_FALSE(e->UseRightToLeftAlignment());
  f->SetBiDiMode(bdLeftToRight);
  // The form is already flat, so it goes to True first; the second call is then a real change, and
  // the edit's own value must withstand it.
  f->SetCtl3D(true);
  f->SetCtl3D(false);
  EXPECT_EQ(e->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_TRUE(e->Ctl3D());
  e->SetParentBiDiMode(true);
  e->SetParentCtl3D(true);
  EXPECT_EQ(e->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(e->Ctl3D());

  // A control put on a parent takes the parent's values.
  f->SetBiDiMode(bdRightToLeftNoAlign);
  auto* late = new TEdit(f);
  late->SetParent(p);
  EXPECT_EQ(late->BiDiMode(), bdRightToLeftNoAlign);
  EXPECT_TRUE(late->UseRightToLeftScrollBar());
  EXPECT_FALSE(late->Ctl3D());
}

TEST_F(InheritanceTest, EditAndListBoxBordersFollowTheLook) {
  TForm* f = MakeForm(10, 10, 200, 150);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 60, 21));
  auto* l = Add<TListBox>(f, "L", Bounds(5, 40, 80, 80));
  f->Show();
  Pump();
  // The sunken client edge takes 2 pixels a side; the flat border below takes 1, leaving 58.
  EXPECT_EQ(e->ClientWidth(), 60 - 4);
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Flat: a one-pixel line, through the parent as well.
  f->SetCtl3D(false);
  Pump();
  EXPECT_FALSE(GetWindowLong(e->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_STYLE) & WS_BORDER);
  EXPECT_EQ(e->ClientWidth(), 60 - 2);
  EXPECT_TRUE(GetWindowLong(l->Handle(), GWL_STYLE) & WS_BORDER);
  // Text and state survive the new window.
  e->SetText("kept");
  e->SetCtl3D(true);
  EXPECT_EQ(e->Text(), "kept");
  EXPECT_EQ(e->ClientWidth(), 60 - 4);
}

TEST_F(InheritanceTest, OwnValuesAreStoredAndInheritedOnesAreNot) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* e = Add<TEdit>(f, "E", Bounds(5, 5, 60, 21));
  auto* e2 = Add<TEdit>(f, "E2", Bounds(5, 30, 60, 21));
  f->SetBiDiMode(bdRightToLeft);
  e2->SetCtl3D(false);
  TStringStream out("");
  WriteComponentText(&out, f);
  const AnsiString text = out.DataString();
  // The colon keeps the first search from matching E2. Cutting at the second position relies on E
  // being written before E2, the order in which they were added.
  const size_t at = text.find("object E: TEdit"), at2 = text.find("object E2: TEdit");
  ASSERT_NE(at, AnsiString::npos);
  ASSERT_NE(at2, AnsiString::npos);
  const AnsiString eText = text.substr(at, at2 - at), e2Text = text.substr(at2);
  EXPECT_EQ(eText.find("BiDiMode"), AnsiString::npos) << eText;
  EXPECT_EQ(eText.find("Ctl3D"), AnsiString::npos) << eText;
  EXPECT_NE(e2Text.find("Ctl3D = False"), AnsiString::npos) << e2Text;
  EXPECT_NE(text.find("BiDiMode = bdRightToLeft"), AnsiString::npos);
  (void)e;
}

class TWheelLog : public TObject {
public:
  Lines Log;
  // The default for Down lets the first Perform return 1 although Wheel itself leaves the message
  // unhandled.
  bool HandleWheel = false, HandleDown = true;
  void Wheel(TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    Log.push_back("Wheel " + std::to_string(Delta));
    Handled = HandleWheel;
  }
  void Down(TObject*, TShiftState, TPoint, bool& Handled) {
    Log.push_back("Down");
    Handled = HandleDown;
  }
  void Up(TObject*, TShiftState, TPoint, bool&) { Log.push_back("Up"); }
};

TEST_F(InheritanceTest, UnhandledWheelBecomesANotchDownOrUp) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* p = Add<TPanel>(f, "P", Bounds(0, 0, 150, 80));
  TWheelLog w;
  p->SetOnMouseWheel(MakeEvent<&TWheelLog::Wheel>(&w));
  p->SetOnMouseWheelDown(MakeEvent<&TWheelLog::Down>(&w));
  p->SetOnMouseWheelUp(MakeEvent<&TWheelLog::Up>(&w));
  // The wheel distance is a signed value in the high word of WPARAM. Casting -120 to 16 bits first
  // gives 0xFF88, so the shift makes 0xFF880000 with no sign bits spilling above it.
  EXPECT_EQ(p->Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16, 0), 1);
  p->Perform(WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
  w.HandleWheel = true;
  p->Perform(WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
  // The last message leaves only a Wheel line: once that handler takes it, no notch event follows.
  EXPECT_EQ(w.Log, (Lines{"Wheel -120", "Down", "Wheel 120", "Up", "Wheel 120"}));
}

// Docking ---------------------------------------------------------------------------------

class TDockLog : public TObject {
public:
  Lines Log;
  bool AllowUndock = true;
  void Drop(TObject* S, TDragDockObject* Src, int, int) {
    Log.push_back(TRecorder::NameOf(S) + ":DockDrop(" +
                  TRecorder::NameOf(static_cast<TBaseDragControlObject*>(Src)->Control()) + ")");
  }
  // Target is the site the client is going to and may be null, which is logged as none. Clearing
  // Allow vetoes the move.
  void UnDock(TObject* S, TControl* C, TWinControl* Target, bool& Allow) {
    Log.push_back(TRecorder::NameOf(S) + ":UnDock(" + TRecorder::NameOf(C) + "->" +
                  (Target ? TRecorder::NameOf(Target) : std::string("none")) + ")");
    Allow = AllowUndock;
  }
  void EndDock(TObject* S, TObject* Target, int, int) {
    Log.push_back(TRecorder::NameOf(S) + ":EndDock(" +
                  (Target ? TRecorder::NameOf(Target) : std::string("none")) + ")");
  }
};

class DockTest : public FormsTest {
protected:
  TDockLog D;
  TPanel* Site(TForm* F, const char* Name, TRect R) {
    auto* p = Add<TPanel>(F, Name, R);
    // Without a bevel the whole of the site's rectangle is client area, so the expected bounds
    // follow directly from its size.
    p->SetBevelOuter(bvNone);
    p->SetDockSite(true);
    p->SetUseDockManager(true);
    p->SetOnDockDrop(MakeEvent<&TDockLog::Drop>(&D));
    p->SetOnUnDock(MakeEvent<&TDockLog::UnDock>(&D));
    return p;
  }
  TPanel* Client(TForm* F, const char* Name) {
    auto* c = Add<TPanel>(F, Name, Bounds(150, 0, 30, 30));
    c->SetDragKind(dkDock);
    c->SetOnEndDock(MakeEvent<&TDockLog::EndDock>(&D));
    return c;
  }
};

// With one client the band is the full 100 pixels, 12 for the grabber and 88 for the client. With
// two, each band is 50: A lies from 12 to 50 and B from 50 + 12 = 62 to 100.
TEST_F(DockTest, ManualDockLaysClientsOutInBandsBelowTheirGrabbers) {
  TForm* f = MakeForm(10, 10, 200, 120);
  TPanel* site = Site(f, "S", Bounds(0, 0, 100, 100));
  ASSERT_NE(site->DockManager(), nullptr);
  f->Show();
  Pump();
  TPanel* a = Client(f, "A");
  TPanel* b = Client(f, "B");
  EXPECT_TRUE(a->ManualDock(site));
  EXPECT_EQ(a->Parent(), site);
  EXPECT_EQ(a->HostDockSite(), site);
  EXPECT_EQ(a->BoundsRect(), TRect(0, 12, 100, 100));
  EXPECT_TRUE(b->ManualDock(site));
  EXPECT_EQ(site->DockClientCount(), 2);
  EXPECT_EQ(a->BoundsRect(), TRect(0, 12, 100, 50));
  EXPECT_EQ(b->BoundsRect(), TRect(0, 62, 100, 100));
  // The site hears of the drop before the client hears of the end.
  EXPECT_EQ(D.Log, (Lines{"S:DockDrop(A)", "A:EndDock(S)", "S:DockDrop(B)", "B:EndDock(S)"}));
  // The site's size change lays them out again.
  site->SetBounds(0, 0, 100, 60);
  // The bands shrink to 30 each and the grabber stays at 12, so B begins at 30 + 12 = 42.
  EXPECT_EQ(b->BoundsRect(), TRect(0, 42, 100, 60));
  // A site aligned to the top puts the bands side by side, grabbers on the left.
  site->SetAlign(alTop);
  site->DockManager()->ResetBounds(true);
  EXPECT_EQ(a->Left(), 12);
  EXPECT_EQ(b->Left(), site->Width() / 2 + 12);
}

TEST_F(DockTest, UndockingAsksTheOldSiteWhichMayRefuse) {
  TForm* f = MakeForm(10, 10, 220, 120);
  TPanel* s1 = Site(f, "S1", Bounds(0, 0, 100, 100));
  TPanel* s2 = Site(f, "S2", Bounds(110, 0, 100, 100));
  TPanel* a = Client(f, "A");
  ASSERT_TRUE(a->ManualDock(s1));
  // Drops the lines of the first docking, which had no old site to ask.
  D.Log.clear();
  D.AllowUndock = false;
  EXPECT_FALSE(a->ManualDock(s2));
  EXPECT_EQ(a->HostDockSite(), s1);
  // A refusal ends the move at the question: no drop and no end event follow, and A stays docked
  // in S1.
  EXPECT_EQ(D.Log, (Lines{"S1:UnDock(A->S2)"}));
  D.Log.clear();
  D.AllowUndock = true;
  EXPECT_TRUE(a->ManualDock(s2));
  EXPECT_EQ(s1->DockClientCount(), 0);
  // The site and its manager are asked separately, because both must have let the client go.
  EXPECT_EQ(s1->DockManager()->ClientCount(), 0);
  EXPECT_EQ(s2->DockClients(0), a);
  EXPECT_EQ(D.Log, (Lines{"S1:UnDock(A->S2)", "S2:DockDrop(A)", "A:EndDock(S2)"}));
  // A docked client that is freed leaves its site's lists.
  delete a;
  EXPECT_EQ(s2->DockClientCount(), 0);
  EXPECT_EQ(s2->DockManager()->ClientCount(), 0);
  // Switching the manager off frees it; on again, a new one takes the clients.
  s2->SetUseDockManager(false);
  EXPECT_EQ(s2->DockManager(), nullptr);
}

TEST_F(DockTest, SitePaintsAGrabberAboveEachClient) {
  TForm* f = MakeForm(10, 10, 200, 120);
  f->SetColor(clBtnFace);
  TPanel* site = Site(f, "S", Bounds(0, 0, 100, 100));
  TPanel* a = Client(f, "A");
  a->SetColor(clWhite);
  a->SetBevelOuter(bvNone);
  a->ManualDock(site);
  f->Show();
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; };
  const COLORREF hl = ColorToRGB(clBtnHighlight);
  // A COLORREF has red lowest and the captured pixels have blue lowest, so the colour is rebuilt
  // byte by byte.
  const uint32_t highlight =
      (uint32_t(GetRValue(hl)) << 16) | (uint32_t(GetGValue(hl)) << 8) | GetBValue(hl);
  // The two raised lines of the grabber start at (2, 3) and (2, 6).
  EXPECT_EQ(at(10, 3), highlight);
  EXPECT_EQ(at(10, 6), highlight);
  // Row 20 lies below the 12 pixel grabber, so the white client shows there.
  EXPECT_EQ(at(10, 20), 0xFFFFFFu);
}

TEST_F(DockTest, DockEventsAreStoredWithTheForm) {
  // GetPropInfo gives null for a name the class does not publish, so each lookup tells whether the
  // property can be stored with a form.
  TClass t = TPanel::StaticClass();
  for (const char* name : {"OnStartDock", "OnEndDock", "OnDockDrop", "OnDockOver", "OnUnDock",
                           "OnGetSiteInfo", "BiDiMode", "ParentBiDiMode", "Ctl3D", "ParentCtl3D"})
    EXPECT_NE(GetPropInfo(t, name), nullptr) << name;
  // A graphic control docks as a client but is no site.
  EXPECT_NE(GetPropInfo(TLabel::StaticClass(), "OnEndDock"), nullptr);
  EXPECT_EQ(GetPropInfo(TLabel::StaticClass(), "OnDockDrop"), nullptr);
}

} // namespace
