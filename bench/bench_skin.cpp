// The skin library under the client's load.
//
// BM_NineGridButton: 1,000 paints of an 80 x 27 skinned button's picture (the DeepBlue normal
// piece stretched with fixed corners, masked) into an off-screen bitmap. BM_BlitButton copies the
// same 80 x 27 pixels 1,000 times from a ready bitmap: the goal is a nine-grid within 3x of it.
//
// BM_CheckBoxes96: the main form's 96 disabled MacOS stage check boxes get new Checked values
// and repaint; one iteration is one refresh of all 96.
//
// BM_TitleBarDrag: a 400 x 300 skinned form (form skin, BlueGlass title bar, image panel,
// buttons, status bar) dragged by its caption: one iteration is a press, 100 pointer steps of 2
// pixels (each moves the form and lets its repaints run) and the release.
//
// BM_SkinnedMenuPopup: a 20-item skinned popup menu (WinXP, two separators, a checked item and
// short-cut texts) opened, measured and painted, then closed at its first idle pass.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPopupMenu.h"
#include "controls/skin/SUIPublic.h"
#include "controls/skin/SUIStatusBar.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"

namespace {

void BM_NineGridButton(benchmark::State& State) {
  RegisterSkinClasses();
  TBitmap piece, target;
  BuiltInBitmap(DeepBlue, 1, &piece, 1, 3);
  target.SetSize(80, 27);
  for (auto _ : State)
    for (int i = 0; i < 1000; ++i)
      NineGridStretch(&piece, target.Canvas(), TRect(0, 0, 80, 27), true);
  State.counters["paints"] =
      benchmark::Counter(1000.0 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NineGridButton)->Unit(benchmark::kMillisecond);

void BM_BlitButton(benchmark::State& State) {
  RegisterSkinClasses();
  TBitmap piece, ready, target;
  BuiltInBitmap(DeepBlue, 1, &piece, 1, 3);
  ready.SetSize(80, 27);
  NineGridStretch(&piece, ready.Canvas(), TRect(0, 0, 80, 27), true);
  target.SetSize(80, 27);
  for (auto _ : State)
    for (int i = 0; i < 1000; ++i)
      BitBlt(target.Canvas()->Handle(), 0, 0, 80, 27, ready.Canvas()->Handle(), 0, 0, SRCCOPY);
  State.counters["paints"] =
      benchmark::Counter(1000.0 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlitButton)->Unit(benchmark::kMillisecond);

void BM_CheckBoxes96(benchmark::State& State) {
  RegisterSkinClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 960, 400);
  std::vector<TsuiCheckBox*> boxes;
  for (int i = 0; i < 96; ++i) {
    auto* c = new TsuiCheckBox(form.get());
    c->SetParent(form.get());
    c->SetUIStyle(MacOS);
    c->SetBounds((i % 8) * 120, (i / 8) * 30, 93, 17);
    c->SetCaption("Kademe");
    c->SetEnabled(false);
    boxes.push_back(c);
  }
  form->Show();
  Application->ProcessMessages();
  unsigned tick = 0;
  for (auto _ : State) {
    ++tick;
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(((tick + i) & 1) != 0);
    Application->ProcessMessages();
  }
  State.counters["boxes"] = double(boxes.size());
}
BENCHMARK(BM_CheckBoxes96)->Unit(benchmark::kMillisecond);

void BM_TitleBarDrag(benchmark::State& State) {
  RegisterSkinClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBounds(100, 100, 400, 300);
  auto* skin = new TsuiForm(form.get());
  skin->SetParent(form.get());
  skin->SetUIStyle(BlueGlass);
  skin->SetCaption("   TAVRO");
  auto* back = new TsuiImagePanel(form.get());
  back->SetParent(skin);
  back->SetAlign(alClient);
  back->SetColor(TColor(0xF0E0D0));
  for (int i = 0; i < 3; ++i) {
    auto* b = new TsuiButton(form.get());
    b->SetParent(back);
    b->SetBounds(20 + i * 100, 150, 85, 27);
    b->SetCaption("Ba\xF0lan");
  }
  auto* status = new TsuiStatusBar(form.get());
  status->SetParent(skin);
  status->SetSimplePanel(true);
  status->SetSimpleText("   Ba\xF0lant\xFD Yok");
  form->Show();
  Application->ProcessMessages();
  int direction = 1, moved = 0;
  for (auto _ : State) {
    const int left = form->Left();
    const TPoint p = skin->TitleBar()->ClientToScreen(Point(150, 10));
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    InjectMouse(p.X, p.Y, TInjectMouse::Down);
    Application->ProcessMessages();
    for (int step = 1; step <= 100; ++step) {
      InjectMouse(p.X + 2 * step * direction, p.Y + step * direction, TInjectMouse::Move);
      Application->ProcessMessages();
    }
    InjectMouse(p.X + 200 * direction, p.Y + 100 * direction, TInjectMouse::Up);
    Application->ProcessMessages();
    moved = std::abs(form->Left() - left);
    direction = -direction;
  }
  if (moved != 200) State.SkipWithError("the form did not follow the drag");
  State.counters["steps"] =
      benchmark::Counter(100.0 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TitleBarDrag)->Unit(benchmark::kMillisecond);

int GMenuHeight = 0;

LRESULT EndMenuAtIdle(int Code, WPARAM WParam, LPARAM LParam) {
  if (reinterpret_cast<CWPSTRUCT*>(LParam)->message == WM_ENTERIDLE) {
    const std::vector<HWND> windows = MenuWindows();
    TRect r;
    if (!windows.empty() && GetWindowRect(windows[0], &r)) GMenuHeight = r.Height();
    EndMenu();
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

void BM_SkinnedMenuPopup(benchmark::State& State) {
  RegisterSkinClasses();
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBounds(100, 100, 200, 100);
  form->Show();
  TsuiPopupMenu menu(nullptr);
  menu.SetUIStyle(WinXP);
  for (int i = 0; i < 20; ++i) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(i == 6 || i == 13 ? AnsiString("-") : "Cihaz " + IntToStr(i + 1));
    if (i % 5 == 1) item->SetShortCut(ShortCut(Word('A' + i), false, true, false));
    item->SetChecked(i == 3);
    menu.Items()->Add(item);
  }
  menu.HookItems();
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &EndMenuAtIdle, nullptr, 0);
  for (auto _ : State) {
    menu.Popup(150, 150);
    Application->ProcessMessages();
  }
  UnhookWindowsHookEx(hook);
  // 18 items of 21 pixels and 2 separators of 5, inside the menu window's frame.
  if (GMenuHeight < 18 * 21 + 2 * 5) State.SkipWithError("the menu was not measured by the skin");
  State.counters["items"] = 20;
}
BENCHMARK(BM_SkinnedMenuPopup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
