#include "FormsTestSupport.h"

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
  Done = false;
  if (FNext < Steps.size()) {
    Steps[FNext++]();
    return;
  }
  if (++FSpins > 200) {
    ADD_FAILURE() << "the idle script ran out while a loop still waits";
    FSpins = 0;
    if (Guard) Guard->SetModalResult(mrAbort);
    else Application->Terminate();
  }
}

void FormsTest::SetUp() {
  detail::ResetApplication();
  SetCursorPos(1000, 700);
}

void FormsTest::TearDown() {
  Application->SetOnIdle(nullptr);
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
  if (Border != bsNone) {
    f->SetClientWidth(W);
    f->SetClientHeight(H);
  }
  return f;
}

void FormsTest::Click(TControl* C, int X, int Y) {
  TPoint p = At(C, X, Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
}
