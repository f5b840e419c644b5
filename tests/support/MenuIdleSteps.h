// Driving a modal menu loop from a test: steps run one per idle pass of the loop (seen as
// WM_ENTERIDLE going to the menu's owner); each step must give the loop something to do or end
// it. Running out of steps ends the menu and fails the test. Header only: it reports through
// GoogleTest, which the support library does not link.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"

// While alive, a WH_CALLWNDPROC hook runs Steps[Next++] at each idle pass. One at a time.
class TMenuIdleSteps {
public:
  TMenuIdleSteps() : Hook(SetWindowsHookEx(WH_CALLWNDPROC, &IdleHook, nullptr, 0)) {
    Current = this;
  }
  ~TMenuIdleSteps() {
    UnhookWindowsHookEx(Hook);
    Current = nullptr;
  }
  TMenuIdleSteps(const TMenuIdleSteps&) = delete;
  TMenuIdleSteps& operator=(const TMenuIdleSteps&) = delete;

  // Replaces the steps and starts again at the first.
  void Run(std::vector<std::function<void()>> S) {
    Steps = std::move(S);
    Next = 0;
  }
  std::vector<std::function<void()>> Steps;
  size_t Next = 0; // the step the next idle pass runs

private:
  static LRESULT IdleHook(int Code, WPARAM WParam, LPARAM LParam) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
    if (cwp->message == WM_ENTERIDLE && Current) {
      TMenuIdleSteps& s = *Current;
      if (s.Next < s.Steps.size()) {
        s.Steps[s.Next++]();
      } else {
        ADD_FAILURE() << "the menu still waits after the last step";
        EndMenu();
      }
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  inline static TMenuIdleSteps* Current = nullptr;
  HHOOK Hook;
};

// While alive, records the menus that open (WM_INITMENUPOPUP as their owners receive it). Made
// after a TMenuIdleSteps, it hands the messages on to the idle steps' hook.
class TOpenedMenus {
public:
  TOpenedMenus() : Hook(SetWindowsHookEx(WH_CALLWNDPROC, &MenuHook, nullptr, 0)) { Current = this; }
  ~TOpenedMenus() {
    UnhookWindowsHookEx(Hook);
    Current = nullptr;
  }
  TOpenedMenus(const TOpenedMenus&) = delete;
  TOpenedMenus& operator=(const TOpenedMenus&) = delete;
  std::vector<HMENU> Menus;
  std::vector<HWND> Owners;

private:
  static LRESULT MenuHook(int Code, WPARAM WParam, LPARAM LParam) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
    if (!Current) return 0;
    if (cwp->message == WM_INITMENUPOPUP) {
      Current->Menus.push_back(reinterpret_cast<HMENU>(cwp->wParam));
      Current->Owners.push_back(cwp->hwnd);
    }
    // The older hooks (the idle steps') run after this one.
    return CallNextHookEx(Current->Hook, Code, WParam, LParam);
  }
  inline static TOpenedMenus* Current = nullptr;
  HHOOK Hook;
};
