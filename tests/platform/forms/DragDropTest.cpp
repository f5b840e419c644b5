// Dragging controls: the event trace of source and targets, the threshold, drops that are
// refused or cancelled, graphic and disabled targets, immediate drags, the cursor, the drag
// image window, controls destroyed during a drag, and the published drag properties.

#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/DragImageList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

namespace {

// The default covers the plain move, so the function returns a text for each value it may be
// given.
const char* StateName(TDragState S) {
  switch (S) {
  case dsDragEnter: return "enter";
  case dsDragLeave: return "leave";
  default: return "move";
  }
}

// The component test comes first because a control is better known by its name. Other objects,
// such as a drag object, show their class name: a local subclass of TDragControlObject still reads
// as TDragControlObject in the traces.
std::string NameOrNil(TObject* O) {
  if (!O) return "nil";
  if (auto* c = dynamic_cast<TComponent*>(O)) return c->Name();
  return O->ClassName();
}

// Records the drag events as "Name:Event" lines; the controls in Accepting accept a drop.
class TDragRecorder : public TObject {
public:
  // Not owned. The fixture points it at the log of its other recorder, so mouse and drag events
  // land in one list in the order they happened.
  Lines* Log = nullptr;
  // Holds plain pointers that are compared with the sender and not followed.
  std::vector<TControl*> Accepting;
  // Adds source and position to the DragOver lines. Off by default to keep traces short; drop and
  // end lines carry positions either way.
  bool WithPoints = false;
  // Leaves the drag object parameter alone, so the control itself is the source that later events
  // report.
  void StartDrag(TObject* S, TDragObject*&) { Log->push_back(NameOrNil(S) + ":StartDrag"); }
  void DragOver(TObject* S, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    std::string line = NameOrNil(S) + ":DragOver(" + StateName(State) + ")";
    if (WithPoints)
      line += " " + NameOrNil(Source) + "@" + std::to_string(X) + "," + std::to_string(Y);
    Log->push_back(line);
    // Written on each call, leave included, so the answer does not depend on the value the caller
    // passes in.
    Accept = std::find(Accepting.begin(), Accepting.end(), S) != Accepting.end();
  }
  void DragDrop(TObject* S, TObject* Source, int X, int Y) {
    Log->push_back(NameOrNil(S) + ":DragDrop(" + NameOrNil(Source) + "@" + std::to_string(X) + "," +
                   std::to_string(Y) + ")");
  }
  void EndDrag(TObject* S, TObject* Target, int X, int Y) {
    std::string line = NameOrNil(S) + ":EndDrag(" + NameOrNil(Target);
    // Without a target the position is left out, and the line reads EndDrag(nil).
    if (Target) line += "@" + std::to_string(X) + "," + std::to_string(Y);
    Log->push_back(line + ")");
  }
  // Sets all four events again. A test that needs one of them empty or replaced has to do so after
  // this call.
  void Hook(TControl* C) {
    C->SetOnStartDrag(MakeEvent<&TDragRecorder::StartDrag>(this));
    C->SetOnDragOver(MakeEvent<&TDragRecorder::DragOver>(this));
    C->SetOnDragDrop(MakeEvent<&TDragRecorder::DragDrop>(this));
    C->SetOnEndDrag(MakeEvent<&TDragRecorder::EndDrag>(this));
  }
};

// A panel that drags an image of its own.
class TImagePanel : public TPanel {
public:
  using TPanel::TPanel;
  // Null unless a test sets it, in which case the panel drags without an image. The list belongs
  // to the test.
  TDragImageList* Images = nullptr;
  TDragImageList* GetDragImages() override { return Images; }
};

// Source "Src", a refusing panel "B" and an accepting panel "C" side by side on form "F".
class DragFixture : public FormsTest {
protected:
  TDragRecorder Drag;
  TForm* F = nullptr;
  TPanel *Src = nullptr, *B = nullptr, *C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Drag.Log = &Rec.Log;
    F = MakeForm(100, 100, 400, 200);
    F->SetName("F");
    // Created as TImagePanel although the member is a plain TPanel, because the image test casts
    // it back to set Images.
    Src = Add<TImagePanel>(F, "Src", Bounds(10, 10, 60, 40));
    B = Add<TPanel>(F, "B", Bounds(100, 10, 60, 40));
    C = Add<TPanel>(F, "C", Bounds(200, 10, 60, 40));
    for (TControl* c :
         {static_cast<TControl*>(Src), static_cast<TControl*>(B), static_cast<TControl*>(C)})
      Drag.Hook(c);
    Src->SetOnDragOver(nullptr); // the source refuses itself
    Drag.Accepting = {C};
    F->Show();
    // Showing the form produces events of its own. They are pumped through and wiped, so each test
    // starts with an empty log.
    Pump();
    Rec.Log.clear();
  }
  void TearDown() override {
    // A test that stopped halfway may leave a drag running that still refers to these controls, so
    // it is ended before the base class takes the form down.
    CancelDrag();
    FormsTest::TearDown();
  }
  void Move(TControl* Ctl, int X, int Y) {
    TPoint p = At(Ctl, X, Y);
    InjectMouse(p.X, p.Y);
    Pump();
    // The idle call lets the application notice which control is under the pointer, from which the
    // enter and leave events come.
    Application->Idle();
  }
  void Press(TControl* Ctl, int X, int Y) {
    Clock.Advance(1000); // never a double click
    TPoint p = At(Ctl, X, Y);
    // The pointer is moved to the place before the button goes down, so the press does not start
    // from wherever the last test step left it.
    InjectMouse(p.X, p.Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Down);
    Pump();
  }
  // Runs no idle pass, unlike Move. A test that wants the enter and leave events following a
  // release calls Idle itself.
  void Release(TControl* Ctl, int X, int Y) {
    TPoint p = At(Ctl, X, Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Up);
    Pump();
  }
  // A drag of Src begun by a press and moved well past the threshold onto Over at (X, Y).
  void DragOnto(TControl* Over, int X = 30, int Y = 20) {
    Src->SetDragMode(dmAutomatic);
    // The press is at 20, 20 in Src, which is 30, 30 on the form. The default point in B is 130,
    // 30 there, so the pointer travels 100 pixels, far beyond the threshold.
    Press(Src, 20, 20);
    Move(Over, X, Y);
  }
};

} // namespace

TEST_F(DragFixture, ADragOverARefusingAndAnAcceptingControlReportsEveryStepOnce) {
  for (TControl* c :
       {static_cast<TControl*>(Src), static_cast<TControl*>(B), static_cast<TControl*>(C)})
    Rec.Hook(c);
  Drag.WithPoints = true;
  Src->SetDragMode(dmAutomatic);
  // Puts the pointer on the source before the press, which is why MouseEnter stands ahead of Down
  // in the trace.
  Move(Src, 20, 20);
  Press(Src, 20, 20);
  Move(Src, 22, 21); // inside the threshold: nothing yet
  // Dragging is true from the press on, while the drag still waits for the threshold. OnStartDrag
  // comes only with the move onto B.
  EXPECT_TRUE(Src->Dragging());
  // Entering a target gives two events at the same point, enter and then move. The second move
  // over B gives a single one.
  Move(B, 30, 20);
  Move(B, 31, 22);
  Move(C, 30, 20);
  Release(C, 30, 20);
  Application->Idle(); // the pointer's control catches up once the capture is gone
  EXPECT_EQ(Rec.Log, (Lines{"Src:MouseEnter", "Src:Down", "Src:StartDrag",
                            "B:DragOver(enter) Src@30,20", "B:DragOver(move) Src@30,20",
                            "B:DragOver(move) Src@31,22", "B:DragOver(leave) Src@31,22",
                            "C:DragOver(enter) Src@30,20", "C:DragOver(move) Src@30,20",
                            "C:DragOver(leave) Src@30,20", "C:DragDrop(Src@30,20)",
                            "Src:EndDrag(C@30,20)", "Src:MouseLeave", "C:MouseEnter"}));
  EXPECT_FALSE(Src->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragFixture, EveryWayOfEndingGivesOneEndDragWithTheTargetOrNil) {
  enum TEnd { ReleaseButton, Escape, LoseCapture, CancelDragCall, EndDropTrue, EndDropFalse };
  struct Case {
    const char* Name;
    const char* Over; // B, C or F (the form itself)
    TEnd End;
    Lines Expected;
  };
  // The expected lines begin at the moment of ending. The target is left first, then a drop
  // follows if it was accepted, and one EndDrag closes the drag with the target or nil.
  const Case cases[] = {
      {"drop on the accepting control",
       "C",
       ReleaseButton,
       {"C:DragOver(leave)", "C:DragDrop(Src@30,20)", "Src:EndDrag(C@30,20)"}},
      {"drop on a refusing control", "B", ReleaseButton, {"B:DragOver(leave)", "Src:EndDrag(nil)"}},
      {"drop on the bare form", "F", ReleaseButton, {"F:DragOver(leave)", "Src:EndDrag(nil)"}},
      {"Esc", "C", Escape, {"C:DragOver(leave)", "Src:EndDrag(nil)"}},
      {"capture lost", "C", LoseCapture, {"C:DragOver(leave)", "Src:EndDrag(nil)"}},
      {"CancelDrag", "C", CancelDragCall, {"C:DragOver(leave)", "Src:EndDrag(nil)"}},
      {"EndDrag(true)",
       "C",
       EndDropTrue,
       {"C:DragOver(leave)", "C:DragDrop(Src@30,20)", "Src:EndDrag(C@30,20)"}},
      {"EndDrag(false)", "C", EndDropFalse, {"C:DragOver(leave)", "Src:EndDrag(nil)"}},
  };
  // The form is hooked as a target so that the bare-form row leaves a trace. Its start and end
  // events are taken off again.
  Drag.Hook(F);
  F->SetOnStartDrag(nullptr);
  F->SetOnEndDrag(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TControl* over = std::string(c.Over) == "B"   ? static_cast<TControl*>(B)
                     : std::string(c.Over) == "C" ? static_cast<TControl*>(C)
                                                  : static_cast<TControl*>(F);
    // The panels end at y = 50, so 100, 150 is a spot on the form with no control over it.
    int x = over == F ? 100 : 30, y = over == F ? 150 : 20;
    DragOnto(over, x, y);
    ASSERT_TRUE(Src->Dragging());
    // Drops the lines of the start and the entering, which are the same in each row.
    Rec.Log.clear();
    switch (c.End) {
    case ReleaseButton: Release(over, x, y); break;
    case Escape:
      InjectKeyPress(VK_ESCAPE);
      Pump();
      break;
    // Takes the capture away through the system call, not through the drag functions. The drag has
    // to notice the loss and end by itself.
    case LoseCapture: ReleaseCapture(); break;
    case CancelDragCall: CancelDrag(); break;
    case EndDropTrue: Src->EndDrag(true); break;
    case EndDropFalse: Src->EndDrag(false); break;
    }
    EXPECT_FALSE(Src->Dragging());
    // A release still to come after a cancel clicks nothing and drops nothing.
    if (c.End != ReleaseButton) Release(over, x, y);
    EXPECT_EQ(Rec.Log, c.Expected);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(DragFixture, TheDragStartsOnlyOnceThePointerLeavesTheThreshold) {
  Rec.Hook(Src);
  struct Case {
    const char* Name;
    int MouseThreshold; // Mouse->DragThreshold
    int CallThreshold;  // BeginDrag from OnMouseDown with this threshold; 0: dmAutomatic
    int DX, DY;
    bool Drags;
  };
  // The threshold counts for each axis alone and is met when reached. With 5, a move of 5 in one
  // direction starts the drag, while 4 in both does not, although the distance is about 5.7.
  const Case cases[] = {
      {"4 right of 5", 5, 0, 4, 0, false},
      {"5 right of 5", 5, 0, 5, 0, true},
      {"5 up of 5", 5, 0, 0, -5, true},
      {"4 both ways of 5", 5, 0, -4, 4, false},
      {"7 of a threshold of 8", 8, 0, 7, 0, false},
      {"8 of 8", 8, 0, 0, 8, true},
      {"9 of BeginDrag(10)", 5, 10, 9, 9, false},
      {"10 of BeginDrag(10)", 5, 10, 10, 0, true},
  };
  struct TStarter : TObject {
    int Threshold = 0;
    void Down(TObject* S, TMouseButton, TShiftState, int, int) {
      // False asks for a drag that waits: the press has happened, and the drag starts once the
      // pointer has moved by the threshold given here instead of the one in Mouse.
      static_cast<TControl*>(S)->BeginDrag(false, Threshold);
    }
  } starter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Mouse->SetDragThreshold(c.MouseThreshold);
    starter.Threshold = c.CallThreshold;
    Src->SetDragMode(c.CallThreshold ? dmManual : dmAutomatic);
    // Puts the recorder's own mouse handler back, since a row with BeginDrag replaces OnMouseDown
    // on the next line.
    Rec.Hook(Src);
    if (c.CallThreshold) Src->SetOnMouseDown(MakeEvent<&TStarter::Down>(&starter));
    Press(Src, 20, 20);
    Rec.Log.clear();
    Move(Src, 20 + c.DX, 20 + c.DY);
    Release(Src, 20 + c.DX, 20 + c.DY);
    // A press that became a drag gives no click and no mouse-up event. The target is nil because
    // Src, over which it ends, has no OnDragOver and so refuses.
    Lines expected =
        c.Drags ? Lines{"Src:StartDrag", "Src:EndDrag(nil)"} : Lines{"Src:Click", "Src:Up"};
    Lines got;
    // Filters out the enter and leave lines, which depend on where the pointer was before and not
    // on the threshold.
    for (auto& l : Rec.Log)
      if (l.find("Mouse") == std::string::npos) got.push_back(l);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(Src->Dragging());
  }
  // Mouse is shared by the whole program, so the value must not stay behind for other tests.
  Mouse->SetDragThreshold(5);
}

TEST_F(DragFixture, GraphicControlsDragAndAreDroppedOnThroughTheirParent) {
  // A paint box has no window of its own: its mouse messages reach the form, which passes them on.
  // The positions in the trace must still be those of the box, so 15, 25 in GT is 215, 125 on the
  // form.
  TPaintBox* gs = Add<TPaintBox>(F, "GSrc", Bounds(10, 100, 60, 40));
  TPaintBox* gt = Add<TPaintBox>(F, "GT", Bounds(200, 100, 60, 40));
  Drag.Hook(gs);
  Drag.Hook(gt);
  gs->SetOnDragOver(nullptr);
  Drag.Accepting = {C, gt};
  struct Case {
    const char* Name;
    TControl* Source;
    TControl* Target;
    Lines Expected;
  };
  const Case cases[] = {
      {"windowed onto graphic",
       Src,
       gt,
       {"Src:StartDrag", "GT:DragOver(enter)", "GT:DragOver(move)", "GT:DragOver(leave)",
        "GT:DragDrop(Src@15,25)", "Src:EndDrag(GT@15,25)"}},
      {"graphic onto windowed",
       gs,
       C,
       {"GSrc:StartDrag", "C:DragOver(enter)", "C:DragOver(move)", "C:DragOver(leave)",
        "C:DragDrop(GSrc@15,25)", "GSrc:EndDrag(C@15,25)"}},
      {"graphic onto graphic",
       gs,
       gt,
       {"GSrc:StartDrag", "GT:DragOver(enter)", "GT:DragOver(move)", "GT:DragOver(leave)",
        "GT:DragDrop(GSrc@15,25)", "GSrc:EndDrag(GT@15,25)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Source->SetDragMode(dmAutomatic);
    Press(c.Source, 20, 20);
    Rec.Log.clear();
    Move(c.Target, 15, 25);
    Release(c.Target, 15, 25);
    EXPECT_EQ(Rec.Log, c.Expected);
    // Asks for the control and not the window, because a graphic control can hold the capture only
    // through the window of its parent.
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

TEST_F(DragFixture, ADisabledControlIsNoTargetAndItsParentIsAskedInstead) {
  TPaintBox* g = Add<TPaintBox>(F, "G", Bounds(200, 100, 60, 40));
  Drag.Hook(g);
  Drag.Hook(F);
  F->SetOnStartDrag(nullptr);
  F->SetOnEndDrag(nullptr);
  // Both controls would accept a drop, so a refusal below can only come from their being disabled.
  Drag.Accepting = {C, g};
  for (TControl* disabled : {static_cast<TControl*>(C), static_cast<TControl*>(g)}) {
    SCOPED_TRACE(disabled->Name());
    disabled->SetEnabled(false);
    DragOnto(disabled, 30, 20);
    Release(disabled, 30, 20);
    // The form is asked in their place. It is not in the accepting list, so the release ends the
    // drag with nil.
    EXPECT_EQ(Rec.Log, (Lines{"Src:StartDrag", "F:DragOver(enter)", "F:DragOver(move)",
                              "F:DragOver(leave)", "Src:EndDrag(nil)"}));
    disabled->SetEnabled(true);
    Rec.Log.clear();
  }
}

TEST_F(DragFixture, BeginDragImmediateStartsAtOnceUnderThePointer) {
  // The pointer rests on C, away from the source. An immediate drag therefore begins over C and
  // enters it without any mouse move.
  Move(C, 10, 10);
  Rec.Log.clear();
  Src->BeginDrag(true);
  EXPECT_TRUE(Src->Dragging());
  EXPECT_EQ(Rec.Log, (Lines{"Src:StartDrag", "C:DragOver(enter)", "C:DragOver(move)"}));
  // Nothing new while another drag runs.
  B->BeginDrag(true);
  EXPECT_FALSE(B->Dragging());
  Rec.Log.clear();
  TPoint p = At(C, 12, 14);
  // No button was down when the drag began, so a full click is needed. It moves to 12, 14 first,
  // and its release makes the drop.
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"C:DragOver(move)", "C:DragOver(leave)", "C:DragDrop(Src@12,14)",
                            "Src:EndDrag(C@12,14)"}));
  EXPECT_FALSE(Src->Dragging());
}

TEST_F(DragFixture, TheCursorShowsWhetherTheTargetAccepts) {
  for (TCursor dragCursor : {crDrag, crHandPoint, crCross}) {
    SCOPED_TRACE(dragCursor);
    Src->SetDragCursor(dragCursor);
    Src->SetDragMode(dmAutomatic);
    Press(Src, 20, 20);
    // Taken after the press but before the drag starts. This is the cursor that has to return once
    // Esc has ended the drag.
    HCURSOR before = GetCursor();
    Move(B, 30, 20);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
    Move(C, 30, 20);
    EXPECT_EQ(GetCursor(), Screen->Cursors(dragCursor));
    Move(B, 30, 20);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
    InjectKeyPress(VK_ESCAPE);
    Pump();
    EXPECT_EQ(GetCursor(), before);
    // Esc ended the drag with the button still down. Releasing it leaves the next round with a
    // clean press.
    Release(B, 30, 20);
  }
}

TEST_F(DragFixture, ADragObjectFromOnStartDragIsTheSourceAndChoosesTheCursor) {
  // Answers with cursors that differ from the defaults: crNo instead of crNoDrop, and crHandPoint
  // or crHelp instead of the source's DragCursor. The checks can thus tell that this override was
  // asked.
  struct TCopyObject : TDragControlObject {
    using TDragControlObject::TDragControlObject;
    int FinishedCalls = 0;
    bool LastAccepted = false;
    // Ctrl held over an accepting target: a copy.
    TCursor GetDragCursor(bool Accepted, int, int) override {
      if (!Accepted) return crNo;
      // The result is signed and its top bit means that the key is down, so a held key gives a
      // negative number.
      return GetAsyncKeyState(VK_CONTROL) < 0 ? crHelp : crHandPoint;
    }
    void Finished(TObject* Target, int X, int Y, bool Accepted) override {
      ++FinishedCalls;
      LastAccepted = Accepted;
      TDragControlObject::Finished(Target, X, Y, Accepted);
    }
  };
  // The test owns the object. The drag uses it without freeing it, which is why its counters can
  // still be read after the drop.
  auto obj = std::make_unique<TCopyObject>(Src);
  struct TSupplier : TObject {
    TDragObject* Obj = nullptr;
    void Start(TObject*, TDragObject*& D) { D = Obj; }
  } supplier;
  supplier.Obj = obj.get();
  // Replaces the recorder's handler, so no StartDrag line is logged for this drag.
  Src->SetOnStartDrag(MakeEvent<&TSupplier::Start>(&supplier));
  Drag.WithPoints = true;
  DragOnto(B);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crNo));
  Move(C, 30, 20);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  EXPECT_EQ(obj->DragTarget(), C);
  EXPECT_EQ(obj->DragTargetPos(), Point(30, 20));
  // Ctrl asks the target again without a move, and the cursor follows at once.
  Rec.Log.clear();
  // Pressing and releasing Ctrl asks the target once each. These are the two move lines at the
  // unchanged point 30, 20 in the trace below.
  InjectKey(VK_CONTROL, true);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHelp));
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  Release(C, 30, 20);
  // The events see the drag object, not the control, and the object outlives the drag.
  EXPECT_EQ(Rec.Log, (Lines{"C:DragOver(move) TDragControlObject@30,20",
                            "C:DragOver(move) TDragControlObject@30,20",
                            "C:DragOver(leave) TDragControlObject@30,20",
                            "C:DragDrop(TDragControlObject@30,20)", "Src:EndDrag(C@30,20)"}));
  EXPECT_EQ(obj->FinishedCalls, 1);
  EXPECT_TRUE(obj->LastAccepted);
  EXPECT_TRUE(obj->Dropped());
  EXPECT_TRUE(IsDragObject(obj.get()));
  EXPECT_FALSE(IsDragObject(Src));
}

TEST_F(DragFixture, TheDragImageFollowsThePointerWhereTargetsShowIt) {
  TDragImageList images(16, 16);
  TBitmap bmp;
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(clFuchsia); // transparent
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(2, 2, 14, 14));
  images.AddMasked(&bmp, clFuchsia);
  // Picks image 0 and puts the hot spot 4 right of and 6 below its corner. Index 1 is refused
  // next, since the list holds a single image.
  ASSERT_TRUE(images.SetDragImage(0, 4, 6));
  EXPECT_FALSE(images.SetDragImage(1, 0, 0));
  static_cast<TImagePanel*>(Src)->Images = &images;
  // Only C gets this style. B does not have it, so the image must hide there and come back over C.
  C->SetControlStyle(C->ControlStyle() + TControlStyle{csDisplayDragImage});

  DragOnto(C, 30, 20);
  HWND wnd = images.DragWindow();
  ASSERT_TRUE(images.Dragging());
  ASSERT_NE(wnd, nullptr);
  struct Step {
    const char* Name;
    TPoint Pos;     // screen
    TControl* Over; // the control under Pos (null: none)
    bool Shown;
  };
  const Step steps[] = {{"over C", At(C, 30, 20), C, true},
                        {"further over C", At(C, 41, 7), C, true},
                        {"over B, which shows no drag images", At(B, 30, 20), B, false},
                        {"over no window", Point(700, 600), nullptr, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    InjectMouse(s.Pos.X, s.Pos.Y);
    Pump();
    EXPECT_EQ(IsWindowVisible(wnd), s.Shown);
    TRect r;
    GetWindowRect(wnd, &r);
    // The corner of the window is the pointer less the hot spot: with the pointer at 330, 130 it
    // stands at 326, 124. This holds for the hidden window over B as well.
    EXPECT_EQ(r, Bounds(s.Pos.X - 4, s.Pos.Y - 6, 16, 16));
    // The image lets the pointer through to the control beneath.
    EXPECT_EQ(FindDragTarget(s.Pos, false), s.Over);
  }
  Move(C, 30, 20);
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(wnd, &w, &h);
  ASSERT_EQ(w * h, 16 * 16);
  // Row 8, column 8 of a picture 16 wide is index 136, well inside the red square. The mask
  // removes the top byte, which is not part of the colour.
  EXPECT_EQ(px[size_t(8 * 16 + 8)] & 0xFFFFFF, 0xFF0000u); // red, as 0xRRGGBB
  // The window keeps the opaque pixels only: the transparent frame is cut away.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Copies the region into the one created above, which stays with the test and is deleted below.
  // A result of 0 would mean that the window has no region.
  ASSERT_NE(GetWindowRgn(wnd, rgn), 0);
  // The red square runs from 2 up to but not including 14. So 2, 2 and 13, 13 lie in the region,
  // while 1, 1 and the column 14 do not.
  EXPECT_FALSE(PtInRegion(rgn, 1, 1));
  EXPECT_FALSE(PtInRegion(rgn, 14, 8));
  EXPECT_TRUE(PtInRegion(rgn, 2, 2));
  EXPECT_TRUE(PtInRegion(rgn, 13, 13));
  DeleteObject(rgn);
  Release(C, 30, 20);
  EXPECT_FALSE(images.Dragging());
  EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(DragFixture, ControlsDestroyedDuringADragLeaveNoTraceBehind) {
  // The target goes: the next target is entered with no leave for the old one.
  DragOnto(C);
  // Deletes the current target in the middle of the drag. The drag has to forget it, or the next
  // move would send a leave event to an object that is gone.
  delete C;
  C = nullptr;
  Rec.Log.clear();
  Move(B, 30, 20);
  Release(B, 30, 20);
  EXPECT_EQ(Rec.Log, (Lines{"B:DragOver(enter)", "B:DragOver(move)", "B:DragOver(leave)",
                            "Src:EndDrag(nil)"}));
  // The source goes: the drag ends without a word, and the next press works as ever.
  Rec.Log.clear();
  DragOnto(B);
  delete Src;
  Src = nullptr;
  // Deleting the source must also give up the mouse capture. The later move and release then reach
  // B as ordinary input, with no leave, drop or end event.
  EXPECT_EQ(GetCapture(), nullptr);
  Move(B, 35, 20);
  Release(B, 35, 20);
  EXPECT_EQ(Rec.Log, (Lines{"Src:StartDrag", "B:DragOver(enter)", "B:DragOver(move)"}));
  Rec.Hook(B);
  Rec.Log.clear();
  // Moves the clock on so that the click does not join an earlier press as a double click.
  Clock.Advance(1000);
  Click(B, 5, 5);
  EXPECT_EQ(Rec.Log, (Lines{"B:Down", "B:Click", "B:Up"}));
}

// A control that handles the press itself, as controls with drag operations of their own do:
// the press reaches Dispatch straight, and no automatic drag waits behind it.
class TOwnPressPanel : public TPanel {
public:
  using TPanel::TPanel;
  void WndProc(TMessage& Message) override {
    // During a drag the press goes to the base class like any other message; only a press outside
    // a drag takes the short way.
    if (Message.Msg == WM_LBUTTONDOWN && !Dragging()) {
      // Set by hand because the base class code is skipped. Dispatch still reaches OnMouseDown,
      // and the flag is taken off again right after it.
      FControlState.Include(csLButtonDown);
      Dispatch(Message);
      FControlState.Exclude(csLButtonDown);
      return;
    }
    TPanel::WndProc(Message);
  }
};

TEST_F(DragFixture, TheAutomaticStartFollowsTheWindowProcedureAfterOnMouseDown) {
  struct TProbe : TObject {
    Lines* Log;
    // Logs whether the drag is already waiting while the handler runs. It is not for either
    // control, since the automatic start comes after OnMouseDown.
    void Down(TObject* S, TMouseButton, TShiftState, int, int) {
      Log->push_back(std::string("Down dragging=") +
                     (static_cast<TControl*>(S)->Dragging() ? "yes" : "no"));
    }
  } probe;
  probe.Log = &Rec.Log;
  TPanel* own = Add<TOwnPressPanel>(F, "Own", Bounds(10, 100, 60, 40));
  Drag.Hook(own);
  for (TControl* c : {static_cast<TControl*>(Src), static_cast<TControl*>(own)}) {
    SCOPED_TRACE(c->Name());
    c->SetDragMode(dmAutomatic);
    c->SetOnMouseDown(MakeEvent<&TProbe::Down>(&probe));
    Press(c, 20, 20);
    // Read after the press has been fully handled: true for Src, whose window procedure goes on to
    // the automatic start, and false for the control that returned early.
    bool waiting = c->Dragging();
    Move(c, 40, 20);
    Release(c, 40, 20);
    if (c == Src) {
      EXPECT_TRUE(waiting);
      EXPECT_EQ(Rec.Log, (Lines{"Down dragging=no", "Src:StartDrag", "Src:EndDrag(nil)"}));
    } else {
      EXPECT_FALSE(waiting);
      EXPECT_EQ(Rec.Log, (Lines{"Down dragging=no"}));
    }
    Rec.Log.clear();
  }
}

TEST_F(DragFixture, AHandlerThatRaisesIsReportedAndLeavesNoDragBehind) {
  enum TWhere { InStartDrag, InDragOver, InEndDrag };
  struct TThrower : TObject {
    TWhere Where = InStartDrag;
    void Start(TObject*, TDragObject*&) { throw Exception("start"); }
    void Over(TObject*, TObject*, int, int, TDragState, bool&) { throw Exception("over"); }
    void End(TObject*, TObject*, int, int) { throw Exception("end"); }
  } thrower;
  struct Case {
    const char* Name;
    TWhere Where;
    Lines Expected; // drag events, then the reported messages
  };
  // An error in OnStartDrag stops the drag before any other event. One in the target's OnDragOver
  // is reported for enter, move and leave, the drag goes on, and the drop counts as refused. One
  // in OnEndDrag comes after the drop has been made.
  const Case cases[] = {
      {"OnStartDrag", InStartDrag, {"!start"}},
      {"OnDragOver of the target",
       InDragOver,
       {"Src:StartDrag", "!over", "!over", "!over", "Src:EndDrag(nil)"}},
      {"OnEndDrag",
       InEndDrag,
       {"Src:StartDrag", "C:DragOver(enter)", "C:DragOver(move)", "C:DragOver(leave)",
        "C:DragDrop(Src@30,20)", "!end"}},
  };
  Lines* log = &Rec.Log;
  Application->SetExceptionSink([log](const AnsiString&, const AnsiString& Message) {
    // Keeps the text up to the first full stop, or all of it if there is none, so the trace does
    // not depend on punctuation at the end.
    log->push_back("!" + Message.substr(0, Message.find('.')));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives both controls their recording handlers back, so the handler that threw in the previous
    // row does not throw in this one.
    Drag.Hook(Src);
    Drag.Hook(C);
    Src->SetOnDragOver(nullptr);
    if (c.Where == InStartDrag) Src->SetOnStartDrag(MakeEvent<&TThrower::Start>(&thrower));
    if (c.Where == InDragOver) C->SetOnDragOver(MakeEvent<&TThrower::Over>(&thrower));
    if (c.Where == InEndDrag) Src->SetOnEndDrag(MakeEvent<&TThrower::End>(&thrower));
    Src->SetDragMode(dmAutomatic);
    Press(Src, 20, 20);
    Rec.Log.clear();
    Move(C, 30, 20);
    Release(C, 30, 20);
    EXPECT_EQ(Rec.Log, c.Expected);
    EXPECT_FALSE(Src->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // The sink writes through a pointer into the log of this test, so it has to go before the
  // fixture does.
  Application->SetExceptionSink(nullptr);
}

TEST_F(DragFixture, AWindowOfNoControlIsNoTargetEvenWhenAFormOwnsIt) {
  WNDCLASS wc;
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "DragTestPopup";
  RegisterClass(wc);
  // A popup of the form's, away from the form: what lies under it is no control.
  HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, "DragTestPopup", "", WS_POPUP | WS_VISIBLE, 600,
                              400, 80, 60, F->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  TPoint p = Point(620, 420);
  // Makes sure the point really hits the popup. The form ends at 500, 300, so only the popup at
  // 600, 400 can be there.
  ASSERT_EQ(WindowFromPoint(p), popup);
  // The form owns the popup, but the search must not climb to the owner: the answer is null even
  // with true as the second argument.
  EXPECT_EQ(FindDragTarget(p, true), nullptr);
  // Hooks the form so that it would leave a DragOver line if it were asked by mistake.
  Drag.Hook(F);
  F->SetOnStartDrag(nullptr);
  F->SetOnEndDrag(nullptr);
  Src->SetDragMode(dmAutomatic);
  Press(Src, 20, 20);
  InjectMouse(p.X, p.Y);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Rec.Log, (Lines{"Src:StartDrag", "Src:EndDrag(nil)"}));
  // The popup was made by a system call and no control manages it, so the test destroys it itself.
  DestroyWindow(popup);
}

TEST_F(DragFixture, AFormCannotBeDragged) {
  // The refusal is an exception and not a silent return, and it must come before any drag state is
  // set, as the next line checks.
  EXPECT_THROW(F->BeginDrag(true), EInvalidOperation);
  EXPECT_FALSE(F->Dragging());
}

TEST(DragProperties, StandardControlsPublishTheDragProperties) {
  for (TClass cls : {TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(),
                     TListBox::StaticClass(), TComboBox::StaticClass(), TButton::StaticClass(),
                     TCheckBox::StaticClass(), TRadioButton::StaticClass(), TPanel::StaticClass(),
                     TImage::StaticClass(), TShape::StaticClass(), TPaintBox::StaticClass(),
                     TGroupBox::StaticClass(), TRadioGroup::StaticClass()}) {
    SCOPED_TRACE(cls->Name);
    for (const char* name : {"DragCursor", "DragKind", "DragMode", "OnDragDrop", "OnDragOver",
                             "OnEndDrag", "OnStartDrag"})
      EXPECT_NE(GetPropInfo(cls, name), nullptr) << name;
  }
  // The label has no owner and no parent, which is enough here: the properties are read and
  // written through their published information without any window.
  TLabel label(nullptr);
  EXPECT_TRUE(IsDefaultPropValue(&label, GetPropInfo(&label, "DragMode")));
  EXPECT_TRUE(IsDefaultPropValue(&label, GetPropInfo(&label, "DragCursor")));
  // Values are set by property name and read back through the ordinary getters, which shows that
  // the published entries lead to the same values the code uses.
  SetEnumProp(&label, "DragMode", "dmAutomatic");
  SetEnumProp(&label, "DragKind", "dkDock");
  SetOrdProp(&label, "DragCursor", crHandPoint);
  EXPECT_EQ(label.DragMode(), dmAutomatic);
  EXPECT_EQ(label.DragKind(), dkDock);
  EXPECT_EQ(label.DragCursor(), crHandPoint);
  EXPECT_FALSE(IsDefaultPropValue(&label, GetPropInfo(&label, "DragMode")));
}
