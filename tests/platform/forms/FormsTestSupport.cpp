/*
 * Drives forms headless for the test suites: it builds them, injects input, runs the message loop
 * and judges pictures of their windows. A test makes forms through the fixture, which keeps them
 * in Owned, and input helpers queue keys or clicks that take effect when the loop is pumped.
 * TRecorder turns control events into log lines, and TIdleScript feeds steps to a loop that the
 * test itself can't return from. The golden checks capture a window to a PNG and pass the file to
 * one shared comparison. SetUp and TearDown reset the application, so state there doesn't pass
 * from test to test.
 */
#include "FormsTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

// Replaces the handlers already set on these events, so a test that needs its own handler sets it
// after this call. The recorder must outlive the control's last event.
void TRecorder::Hook(TControl* C) {
  C->SetOnClick(MakeEvent<&TRecorder::Click>(this));
  C->SetOnDblClick(MakeEvent<&TRecorder::DblClick>(this));
  C->SetOnMouseDown(MakeEvent<&TRecorder::Down>(this));
  C->SetOnMouseUp(MakeEvent<&TRecorder::Up>(this));
  C->SetOnMouseEnter(MakeEvent<&TRecorder::MouseEnter>(this));
  C->SetOnMouseLeave(MakeEvent<&TRecorder::MouseLeave>(this));
  if (auto* w = dynamic_cast<TWinControl*>(C)) {
    w->SetOnEnter(MakeEvent<&TRecorder::Enter>(this));
    w->SetOnExit(MakeEvent<&TRecorder::Exit>(this));
  }
}

void TIdleScript::OnIdle(TObject*, bool& Done) {
  // Done = false asks the loop for another idle call instead of letting it wait for a message, so
  // the next step runs without any input.
  Done = false;
  if (FNext < Steps.size()) {
    // FNext moves on before the step runs. A step that opens a modal loop doesn't return until
    // that loop ends, and the idle calls inside it must get the following step, not this one
    // again.
    Steps[FNext++]();
    return;
  }
  // Idle calls after the last step are tolerated up to 200, to let a closing loop finish; the
  // 201st reports the failure and ends the loop.
  if (++FSpins > 200) {
    ADD_FAILURE() << "the idle script ran out while a loop still waits";
    FSpins = 0;
    if (Guard) Guard->SetModalResult(mrAbort);
    else Application->Terminate();
  }
}

bool WaitOnDisplay(const std::function<bool()>& Done) {
  // Measured with the steady clock, because the fixture's own clock is manual and doesn't advance
  // by waiting.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    Application->ProcessMessages();
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void FormsTest::SetUp() {
  detail::ResetApplication();
  // Parks the pointer away from where the gallery form appears, so showing it causes no stray
  // mouse-enter events.
  SetCursorPos(1000, 700);
}

void FormsTest::TearDown() {
  // An idle script is often a local of the test body and is gone by now, so its handler must be
  // cleared before Pump runs the loop again.
  Application->SetOnIdle(nullptr);
  // Newest first. A test that deletes a form itself must also take it out of Owned, or it is freed
  // twice here.
  for (auto it = Owned.rbegin(); it != Owned.rend(); ++it) delete *it;
  Owned.clear();
  Pump();
  detail::ResetApplication();
}

TForm* FormsTest::MakeForm(int X, int Y, int W, int H, TFormBorderStyle Border) {
  auto* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  f->SetBorderStyle(Border);
  f->SetBounds(X, Y, W, H);
  // SetBounds gives the outer size. With a border the client area would come out smaller than W by
  // H, so it is set again.
  if (Border != bsNone) {
    f->SetClientWidth(W);
    f->SetClientHeight(H);
  }
  return f;
}

TForm* FormsTest::ReadForm(const std::string& Text) {
  RegisterFormsClasses();
  auto* f = new TForm(nullptr, 0);
  // Owned before reading, so the form is still freed when the reader raises.
  Owned.push_back(f);
  TStringStream in(Text);
  ReadComponentText(&in, f);
  return f;
}

void FormsTest::Click(TControl* C, int X, int Y) {
  TPoint p = At(C, X, Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
}

TForm* FormsTest::MakeGalleryForm() {
  TForm* f = MakeForm(40, 40, 260, 170, bsDialog);
  f->SetCaption("Gallery");
  TLabel* l = Add<TLabel>(f, "L", Bounds(8, 8, 60, 13));
  l->SetCaption("&Name:");
  TEdit* e = Add<TEdit>(f, "E", Bounds(70, 6, 120, 21));
  e->SetText("Saya\xE7");
  TButton* b = Add<TButton>(f, "B", Bounds(176, 136, 75, 25));
  b->SetCaption("OK");
  b->SetDefault(true);
  TCheckBox* c = Add<TCheckBox>(f, "C", Bounds(8, 36, 100, 17));
  c->SetCaption("Checked");
  c->SetChecked(true);
  TGroupBox* g = Add<TGroupBox>(f, "G", Bounds(8, 60, 120, 70));
  g->SetCaption("Group");
  TRadioButton* r1 = Add<TRadioButton>(g, "R1", Bounds(8, 18, 100, 17));
  r1->SetCaption("One");
  TRadioButton* r2 = Add<TRadioButton>(g, "R2", Bounds(8, 40, 100, 17));
  r2->SetCaption("Two");
  r2->SetChecked(true);
  TPanel* p = Add<TPanel>(f, "P", Bounds(136, 36, 115, 50));
  p->SetCaption("Panel");
  p->SetBevelInner(bvLowered);
  TShape* s = Add<TShape>(f, "S", Bounds(136, 96, 30, 30));
  s->SetShape(stEllipse);
  s->Brush()->SetColor(clLime);
  TBevel* v = Add<TBevel>(f, "V", Bounds(176, 96, 75, 30));
  v->SetShape(bsFrame);
  return f;
}

void ExpectPictureMatchesGolden(const std::string& Shot, const std::string& Golden,
                                double MaxDiffering) {
  const std::string Path = "data/" + Golden;
  if (std::getenv("UPDATE_GOLDEN")) {
    // Both streams close at the end of this block, which flushes the new golden file before it is
    // read below. The comparison still runs and then sets the picture against its own copy.
    std::ifstream In(Shot, std::ios::binary);
    std::ofstream Out(Path, std::ios::binary);
    Out << In.rdbuf();
  }
  ASSERT_FALSE(ReadFileBytes(Path).empty()) << "no golden picture " << Path;
  std::string Said;
  const double Differing = DifferingPixels(Path, Shot, &Said);
  // A negative count means the comparison itself failed, which the limit below would otherwise
  // accept.
  ASSERT_GE(Differing, 0) << "compare failed: " << Said;
  EXPECT_LE(Differing, MaxDiffering) << Golden << ": compare says " << Said;
}

void InjectContextMenuKey(bool ShiftF10) {
  if (!ShiftF10) {
    InjectKeyPress(VK_APPS);
    return;
  }
  InjectKey(VK_SHIFT, true);
  InjectKeyPress(VK_F10);
  InjectKey(VK_SHIFT, false);
}

int CountWindowPixels(HWND Wnd, const TRect& R, uint32_t Rgb) {
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(Wnd, &w, &h);
  int n = 0;
  // R is clipped to the window and its right and bottom edges are excluded: Left -5 and Right 10
  // visit x from 0 to 9.
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, h); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, w); ++x)
      n += (px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) == Rgb;
  return n;
}

void ExpectWindowMatchesGolden(HWND Wnd, const std::string& Golden, double Fraction) {
  TempDir Dir;
  const std::string Shot = Dir.File("shot.png");
  ASSERT_TRUE(CaptureWindowToPng(Wnd, Shot));
  int W = 0, H = 0;
  // Called for the size alone: a Fraction of 0.01 on a 200x100 window allows 200 differing pixels.
  WindowPixels(Wnd, &W, &H);
  ExpectPictureMatchesGolden(Shot, Golden, Fraction * W * H);
}

void ExpectWindowOnScreenMatchesGolden(const TXvfb& X, HWND Wnd, const std::string& Golden,
                                       double MaxDiffering) {
  TempDir tmp;
  const std::string shot = tmp.File("shot.png");
  ASSERT_TRUE(CaptureWindowToPng(Wnd, shot));
  // A fatal failure in here ends only that helper, so the screen is still compared below.
  ExpectPictureMatchesGolden(shot, Golden, MaxDiffering);
  TRect where;
  GetWindowRect(Wnd, &where);
  const TScreenDiff d = CompareScreenWithCapture(X, where, shot);
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed) << d.Said;
}
